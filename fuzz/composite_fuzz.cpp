// Rendering and merging between any two bitmaps, with any rectangles,
// update rectangles, opacities, transparencies, filters and blend modes (the
// ordinals past the last mode included), onto bitmaps and onto a canvas.
#include <memory>

#include "base/vx_exception.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "gdi/vx_gdi_canvas.h"
#include "image/vx_bitmap.h"
#include "image/vx_compositing.h"
#include "image/vx_gdi_target.h"

using namespace vexilo;
using vexilo::fuzz::TFuzzInput;

namespace {

// The filter count runs up to rfWICCubicHQ, so Enum yields those filters and now and then the
// ordinal just past it.
constexpr int kFilterCount = int(rfWICCubicHQ) + 1;

void MakeBitmap(TFuzzInput& in, TVXBitmap& b) {
  const auto [w, h] = in.Size(40);
  // A first byte below 200 gives 24- or 32-bit RGB; 200 and above gives any format from Enum,
  // out-of-range ones included.
  b.Allocate(w, h, in.Byte() < 200 ? (in.Bool() ? vx24RGB : vx32RGB) : in.Enum<TVXPixelFormat>(VXPixelFormatCount));
  // An empty bitmap has no rows to fill, so it keeps no alpha and no location change.
  if (b.IsEmpty()) return;
  const uint8_t seed = in.Byte();
  for (int y = 0; y < b.Height(); ++y)
    for (int64_t i = 0; i < b.Rowlen(); ++i) b.ScanLine(y)[i] = uint8_t(seed + 13 * y + 7 * i);
  if (in.Bool()) b.AlphaChannel()->Fill(double(in.Byte()));
  // Rows in memory, on disk or in canvas rows.
  b.SetLocation(in.Enum<TVXLocation>(3));
}

void Step(TFuzzInput& in, TVXBitmap& src, TVXBitmap& dst) {
  // All coordinates, the filter, the operation, the opacity and the transparency are read before
  // the case byte. Every case therefore consumes the same leading bytes.
  const int xDst = in.Int(), yDst = in.Int(), dxDst = in.Int(), dyDst = in.Int();
  const int xSrc = in.Int(), ySrc = in.Int(), dxSrc = in.Int(), dySrc = in.Int();
  const TResampleFilter filter = in.Enum<TResampleFilter>(kFilterCount);
  const TVXRenderOperation op = in.Enum<TVXRenderOperation>(VXRenderOperationCount);
  const double opacity = in.Real();
  const int transparency = in.Int(255);
  switch (in.Byte() % 4) {
    case 0:
      src.RenderToTVXBitmapEx(&dst, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, in.Bool(), transparency,
                              filter, op, opacity);
      break;
    case 1: {
      TVXLookupTable xl, yl;
      const TRect upd{in.Int(), in.Int(), in.Int(), in.Int()};
      const bool withUpd = in.Bool(), alpha = in.Bool(), solid = in.Bool(), freeTables = in.Bool();
      src.RenderToTVXBitmap(&dst, xl, yl, withUpd ? &upd : nullptr, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc,
                            dySrc, alpha, solid, transparency, filter, freeTables, op, opacity);
      break;
    }
    case 2: {
      // Only a non-empty 24-bit destination gets a canvas. Otherwise the step reads nothing more
      // and does nothing.
      if (dst.PixelFormat() != vx24RGB || dst.IsEmpty()) break;
      TVXGDICanvas canvas(VXGDITargetOf(dst));
      if (in.Bool()) canvas.SetClipRect(TRect{in.Int(), in.Int(), in.Int(), in.Int()});
      src.RenderToCanvasWithAlpha(&canvas, xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, transparency, filter,
                                  op, opacity);
      break;
    }
    case 3:
      dst.MergeWithAlpha(&src, xDst, yDst, dxDst, dyDst, transparency, filter, op, in.Bool(), xSrc, ySrc, opacity);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LimitImageSize();
  TFuzzInput in(data, size);
  TVXBitmap src, dst;
  // A refusal while building leaves the bitmaps as far as they got, and the steps still run on
  // them.
  try {
    MakeBitmap(in, src);
    MakeBitmap(in, dst);
  } catch (const EVXException&) {
  }
  for (int i = 0; i < 8 && !in.Empty(); ++i) {
    try {
      // A byte of 230 or more (26 values in 256) passes dst as both source and destination, so
      // each case also draws a bitmap onto itself.
      Step(in, in.Byte() < 230 ? src : dst, dst);
    } catch (const EVXException&) {
    }
    // Both bitmaps and any alpha channels are checked after every step, whether it was refused or
    // not.
    for (TVXBitmap* b : {&src, &dst}) {
      fuzz::CheckBitmap(*b);
      if (TVXBitmap* alpha = b->AlphaChannelOpt()) fuzz::CheckBitmap(*alpha);
    }
  }
  return 0;
}
