// Read by the sanitizer runtimes of the asan and tsan builds (unused
// elsewhere). The simulator's --input goes through libraries built without
// them: OpenCV runs the face cascade on TBB's worker threads and FFmpeg
// decodes on its own threads, with synchronisation ThreadSanitizer cannot
// see, and GDAL (which OpenCV asks about a file) takes its own two mutexes in
// either order. ONNX Runtime, which runs the face models and the background
// sample's person model where they lie beside the library, drops a few
// one-time allocations on purpose, and ThreadSanitizer cannot see its
// threads' synchronisation either; nor the loader's (uninstrumented) freeing
// of a finished thread's TLS block.
#if !defined(_WIN32)
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libopencv_objdetect.so\nrace:libtbb.so\nrace:libavcodec.so\nrace:libavutil.so\n"
         "deadlock:libgdal.so\nrace:libonnxruntime.so\nrace:_dl_deallocate_tls\n";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libonnxruntime.so\n";
}
#endif
