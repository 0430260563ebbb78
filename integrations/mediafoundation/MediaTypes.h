#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_MEDIATYPES_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_MEDIATYPES_H_

// The media types the effect takes: uncompressed NV12 or YUY2 video of any
// size, top row first, with or without a padded stride. Every other attribute
// (frame rate, aspect, interlacing) is the pipeline's and passes through.

#include <windows.h>
// mfapi.h and mfidl.h need windows.h first.
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>

#include "toolkit/geometry/FrameLayout.h"

namespace vxa::mf {

// The effect's frames are laid out as the toolkit's geometry says.
using geometry::FrameLayout;
using geometry::MakeFrameLayout;

// The layout |type| describes, or MF_E_INVALIDMEDIATYPE for another major
// type or subtype, a missing or empty frame size, a negative (bottom-up)
// MF_MT_DEFAULT_STRIDE or one too small for the width.
HRESULT ReadFrameLayout(IMFMediaType* type, FrameLayout* layout);

// The |index|-th type the effect offers while the other stream has none: a
// partial type with the major type and subtype only. MF_E_NO_MORE_TYPES past
// the last.
HRESULT MakeOfferedType(DWORD index, IMFMediaType** type);

// A new type with all of |type|'s attributes, so the caller cannot change
// the effect's own.
HRESULT CloneMediaType(IMFMediaType* type, IMFMediaType** clone);

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_MEDIATYPES_H_
