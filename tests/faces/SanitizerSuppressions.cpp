// Read by the sanitizer runtimes of the asan and tsan builds (unused
// elsewhere). ONNX Runtime and OpenCV are built without them: the runtime
// drops a few one-time allocations of its own on purpose, and the cascade's
// TBB worker threads and the runtime's synchronise where ThreadSanitizer
// cannot see it.
#if !defined(_WIN32)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libonnxruntime.so\n";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libonnxruntime.so\nrace:libopencv_objdetect.so\nrace:libtbb.so\n"
         "race:_dl_deallocate_tls\n";
}
#endif
