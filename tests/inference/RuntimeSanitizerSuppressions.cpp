// Read by the sanitizer runtimes of the asan and tsan builds (unused
// elsewhere). ONNX Runtime is built without the sanitizers: it drops a few
// one-time allocations of its own on purpose, and the synchronisation of its
// worker threads is invisible to ThreadSanitizer.
#if !defined(_WIN32)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libonnxruntime.so\n";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libonnxruntime.so\nrace:_dl_deallocate_tls\n";
}
#endif
