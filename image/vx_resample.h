// Resampling a bitmap to another size with one of the TResampleFilter
// filters: the dispatcher that picks an implementation per filter and pixel
// format, and the whole-bitmap resample (pixels and alpha) that
// TVXBitmap::Resample and GetAtSize are built on.
//
// The implementations live in vx_resample_fastlinear.cpp (rfFastLinear),
// vx_resample_kernels.cpp (the kernel filters and their threads),
// vx_resample_interp.cpp (bilinear, bicubic and the scalers that stand in for
// the system imaging filters) and vx_resample_bilevel.cpp (1-bit sources and
// the projection filters).
#pragma once

#include <functional>

#include "base/vx_resample_filter.h"
#include "base/vx_types.h"

namespace vexilo {

class TVXBitmap;

// Percentage of the work done (0..100). Resamplers call it only when the value
// changes, so the first call reports 0.
using TVXProgressEvent = std::function<void(void* Sender, int per)>;

// The clip rectangle that stands for the whole destination.
constexpr TRect ResampleWholeRect{0, 0, -1, -1};

// Resamples Source into Dest, which the caller has already allocated at the
// target size. Dest's pixel format chooses the path: both vx8g (grey images,
// alpha channels) or both vx16g run single-channel; otherwise the work is done
// on 24-bit pixels and Dest becomes vx24RGB (the dedicated bilinear and
// bicubic routines also keep vx32RGB and vx48RGB).
// ClipRect (Left, Top, Right, Bottom, all inclusive, in Dest coordinates;
// nullptr or (0, 0, -1, -1) for all of Dest) limits the destination pixels
// that are computed: rfFastLinear honours it, the other filters compute
// everything. Dest's alpha channel is not touched. rfNone samples the nearest
// pixel. Nothing happens for an empty Source or Dest.
void ResampleBitmapTo(const TVXBitmap* Source, TVXBitmap* Dest, const TRect* ClipRect,
                      const TVXProgressEvent& OnProgress, TResampleFilter Filter,
                      void* Sender = nullptr);

// Resamples the whole of Source, with its alpha channel, into Dest, allocated
// by the caller at the target size. Equal sizes copy Source. A vx1g source
// gives a vx24RGB Dest (vx1g for the projection filters). When Source has an
// alpha channel it is resampled into Dest's with the same filter and Dest's
// channel takes Source's Full flag; otherwise Dest's channel is left alone.
void ResampleBitmap(const TVXBitmap* Source, TVXBitmap* Dest, TResampleFilter Filter,
                    const TVXProgressEvent& OnProgress = {}, void* Sender = nullptr);

// Grey-level reduction of a bilevel (vx1g) Source into Dest, allocated by the
// caller at the target size: each pixel is the share of white pixels in the
// source window it covers. Dest becomes vx24RGB.
void ReduceBilevelTo(const TVXBitmap* Source, TVXBitmap* Dest);

}  // namespace vexilo
