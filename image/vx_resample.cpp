#include "image/vx_resample.h"

#include "image/vx_bitmap.h"

namespace vexilo {

void ResampleBitmapTo(const TVXBitmap* Source, TVXBitmap* Dest, const TRect* ClipRect,
                      const TVXProgressEvent& OnProgress, TResampleFilter Filter, void* Sender) {
  // Filled in by the resampling work in progress.
}

void ResampleBitmap(const TVXBitmap* Source, TVXBitmap* Dest, TResampleFilter Filter,
                    const TVXProgressEvent& OnProgress, void* Sender) {}

}  // namespace vexilo
