// What the resampling files share among themselves; not part of the library's
// interface (callers use image/vx_resample.h).
#pragma once

#include <cstdint>
#include <vector>

#include "base/vx_resample_filter.h"
#include "base/vx_types.h"
#include "image/vx_resample.h"

namespace vexilo {

class TVXBitmap;

namespace resample_internal {

// Reports a percentage only when it differs from the last one reported.
class TProgressReporter {
 public:
  TProgressReporter(const TVXProgressEvent& OnProgress, void* Sender)
      : fOnProgress(OnProgress), fSender(Sender) {}
  bool Active() const { return bool(fOnProgress); }
  void Report(int per) {
    if (fOnProgress && per != fLast) {
      fLast = per;
      fOnProgress(fSender, per);
    }
  }

 private:
  const TVXProgressEvent& fOnProgress;
  void* fSender;
  int fLast = -1;
};

// The destination columns c0..c1 and rows r0..r1 to compute: the inclusive
// clip rectangle clamped into the destination, or all of it.
struct TClipSpan {
  int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
  bool IsEmpty() const { return c1 < c0 || r1 < r0; }
};
TClipSpan ClipSpan(const TRect* ClipRect, int dw, int dh);

// rfFastLinear on vx24RGB bitmaps.
void FastLinear24(const TVXBitmap& Src, TVXBitmap& Dst, const TRect* ClipRect,
                  TProgressReporter& Progress);
// rfFastLinear's single-channel form on vx8g (and, with the same rules on
// 16-bit values, vx16g) bitmaps.
void FastLinearSingle(const TVXBitmap& Src, TVXBitmap& Dst, const TRect* ClipRect,
                      TProgressReporter& Progress);

// The kernel filters (rfTriangle .. rfLinear) on vx24RGB, vx8g or vx16g
// bitmaps of equal format.
void KernelResample(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter,
                    TProgressReporter& Progress);

// One contribution list per destination index: pairs (source index, weight
// scaled by 256). Exposed for the tests through KernelContributions.
struct TContributor {
  int Pixel;
  int Weight;
};
struct TContributionList {
  std::vector<int> Start;  // Start[i] .. Start[i + 1] - 1 index Items
  std::vector<TContributor> Items;
};
TContributionList BuildContributions(TResampleFilter Filter, int SrcSize, int DstSize);
double KernelSupport(TResampleFilter Filter);

// Dedicated bilinear and bicubic routines: vx8g, vx24RGB, vx32RGB pairs, and
// the 16-bit vx16g and vx48RGB pairs.
void InterpolateResample(const TVXBitmap& Src, TVXBitmap& Dst, bool Bicubic);

// Stand-ins for the system imaging scaler: nearest, linear, cubic, Fant (box
// averaging) and high-quality cubic. Byte-per-channel formats of equal format.
void ScalerResample(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter);
bool ScalerSupports(TVXPixelFormat SrcFormat, TVXPixelFormat DstFormat);

// Projection filters; Dst becomes vx1g. Src is vx24RGB, vx8g or vx1g.
void ProjectResample(const TVXBitmap& Src, TVXBitmap& Dst, bool KeepBlack);

// Nearest-neighbour stretch of any format into Dst of the same format.
void NearestResample(const TVXBitmap& Src, TVXBitmap& Dst);

// A vx24RGB copy of any bitmap (palette, grey, 16-bit, float, CMYK, Lab, ...).
void ConvertTo24(const TVXBitmap& Src, TVXBitmap& Dst);
// A vx8g copy of a vx1g bitmap (set bits 255).
void Bilevel1To8(const TVXBitmap& Src, TVXBitmap& Dst);

}  // namespace resample_internal
}  // namespace vexilo
