// VXASolution: automatic framing and background replacement for a video host.
//
//   IVXA_Solution* solution = createSolution();      // null when creation fails
//   solution->SetFormat(1280, 720, 1280, kVxaFourccNv12);
//   solution->Process(src, dst, &metadata);          // once per frame
//   solution->Stop();
//   deleteSolution(solution);
//
// The interface is compiler-neutral: SetFormat, Process and Stop sit in virtual
// slots 1, 2 and 3 whether the host is built with MSVC or with a GCC-style
// compiler, and the library may be built with either.
#ifndef VXASOLUTION_H_
#define VXASOLUTION_H_

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#if defined(VXA_BUILDING_LIBRARY)
#define VXA_EXPORT extern "C" __declspec(dllexport)
#else
#define VXA_EXPORT extern "C" __declspec(dllimport)
#endif
#else
#define VXA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

constexpr uint32_t kVxaFourccNv12 = 0x3231564E;  // "NV12"
constexpr uint32_t kVxaFourccYuy2 = 0x32595559;  // "YUY2"
constexpr uint32_t kVxaMaxFaces = 10;

// One face, each edge a Q31 fraction (v / 2^31) of the frame width or height.
struct FaceRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t reserved;  // The host's own; never read or written.
};

// The host's per-frame record. A host may allocate room for more than
// kVxaMaxFaces entries after it; only the first kVxaMaxFaces are used.
struct FrameMetadata {
  uint8_t hostData[80];  // The host's own; never read or written.
  uint32_t faceCount;
  FaceRect faces[kVxaMaxFaces];
};

static_assert(sizeof(FaceRect) == 20, "FaceRect is 20 bytes");
static_assert(offsetof(FaceRect, bottom) == 12, "FaceRect layout");
static_assert(offsetof(FrameMetadata, faceCount) == 80, "faceCount at byte 80");
static_assert(offsetof(FrameMetadata, faces) == 84, "faces from byte 84");
static_assert(sizeof(FrameMetadata) == 84 + 20 * kVxaMaxFaces, "FrameMetadata size");

class IVXA_Solution {
 public:
#if defined(_MSC_VER)
  virtual ~IVXA_Solution() = default;
#else
  // Slot 0 is what MSVC makes of a virtual destructor: one entry taking a flag
  // word, where bit 0 asks for the storage to be freed as well. A GCC-style
  // virtual destructor would take two slots and shift everything after it.
  // Hosts release objects with deleteSolution().
  virtual void* DestroyFromSlotZero(unsigned int flags) = 0;
#endif
  // Always returns 0.
  virtual int32_t SetFormat(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc) = 0;
  // Always returns 0. The buffers and |meta| are borrowed for this call only.
  virtual int32_t Process(void* src, void* dst, FrameMetadata* meta) = 0;
  virtual void Stop() = 0;

#if !defined(_MSC_VER)
 protected:
  ~IVXA_Solution() = default;
#endif
};

// Returns a new solution object, or null when one cannot be made.
VXA_EXPORT IVXA_Solution* createSolution();
// Destroys an object made by createSolution(); null is ignored.
VXA_EXPORT void deleteSolution(IVXA_Solution* solution);

#endif  // VXASOLUTION_H_
