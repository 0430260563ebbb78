// GoogleTest's main with GStreamer set up first: the plugin from this build,
// found through a registry of this build's own, so a stale cache never hides
// a rebuilt plugin.
#include <gst/gst.h>
#include <gtest/gtest.h>

// Read by the sanitizer runtimes of the asan build (and unused elsewhere):
// GLib is built without frame pointers, so the suppressions for its
// one-time allocations need full stacks to match. The leak checker's own
// record of the dynamic thread-local blocks goes stale here once the plugin
// has loaded ONNX Runtime and OpenCV's modules, and its tracer then dies
// reading it; without that record it still scans each thread's blocks, which
// the C library allocates on the heap.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0:intercept_tls_get_addr=0";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
  return "suppressions=" VXA_GST_TEST_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// OpenCV runs the cascade on TBB's worker threads, and ONNX Runtime the
// face models and the background sample's person model on its own, with
// synchronisation ThreadSanitizer cannot see in uninstrumented libraries.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "race:libopencv_objdetect.so\nrace:libtbb.so\nrace:libonnxruntime.so\n"
         "race:_dl_deallocate_tls\n";
}

int main(int argc, char** argv) {
  g_setenv("GST_PLUGIN_PATH", VXA_GST_TEST_PLUGIN_DIR, FALSE);
  g_setenv("GST_REGISTRY", VXA_GST_TEST_REGISTRY, FALSE);
  // Plugins are scanned in this process, not in GStreamer's helper process,
  // which cannot load a sanitizer build of the plugin.
  g_setenv("GST_REGISTRY_FORK", "no", FALSE);
  gst_init(&argc, &argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
