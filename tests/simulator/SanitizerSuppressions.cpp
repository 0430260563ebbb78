// Read by the ThreadSanitizer runtime of the tsan build (unused elsewhere).
// The simulator's --input goes through libraries built without it: OpenCV
// runs the face cascade on TBB's worker threads and FFmpeg decodes on its
// own threads, with synchronisation ThreadSanitizer cannot see, and GDAL
// (which OpenCV asks about a file) takes its own two mutexes in either order.
#if !defined(_WIN32)
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libopencv_objdetect.so\nrace:libtbb.so\nrace:libavcodec.so\nrace:libavutil.so\n"
         "deadlock:libgdal.so\n";
}
#endif
