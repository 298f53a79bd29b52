// Resampling between any sizes with every filter: a small source of any
// format, filled from the input (so vx32f pixels may hold NaN, the
// infinities or huge values), resized in place, by a factor, into a
// destination with a clip rectangle, and reduced from bilevel.
#include <cstring>
#include <memory>

#include "base/vx_exception.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"

using namespace vexilo;
using vexilo::fuzz::TFuzzInput;

namespace {

constexpr int kFilterCount = int(rfWICCubicHQ) + 1;

void FillFromInput(TFuzzInput& in, TVXBitmap& b) {
  if (b.IsEmpty()) return;
  const int64_t bytes = (int64_t(b.Width()) * b.BitCount() + 7) / 8;
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* row = b.ScanLine(y);
    if (b.PixelFormat() == vx32f && in.Bool()) {
      for (int x = 0; x < b.Width(); ++x) {
        const float v = float(in.Real());
        std::memcpy(row + 4 * x, &v, 4);
      }
    } else {
      for (int64_t i = 0; i < bytes; ++i) row[i] = in.Byte();
    }
  }
  if (in.Bool()) {
    TVXBitmap* alpha = b.AlphaChannel();
    for (int y = 0; y < alpha->Height(); ++y)
      for (int x = 0; x < alpha->Width(); ++x) alpha->ScanLine(y)[x] = in.Byte();
  }
}

void Step(TFuzzInput& in, TVXBitmap& src) {
  const TResampleFilter filter = in.Enum<TResampleFilter>(kFilterCount);
  switch (in.Byte() % 5) {
    case 0: {
      const auto [w, h] = in.Size(64);
      const int nw = in.Bool() ? w : in.Int(16);
      const int nh = in.Bool() ? h : in.Int(16);
      const bool aspect = in.Bool();
      src.Resample(nw, nh, filter, aspect, in.Bool());
      break;
    }
    case 1: {
      // Factors that keep the result small, or any double.
      const double f = in.Bool() ? double(in.Range(0, 400)) / 100.0 : in.Real();
      src.Resample(f, filter);
      break;
    }
    case 2: {
      const auto [w, h] = in.Size(64);
      TVXBitmap dst;
      if (!dst.Allocate(w, h, in.Enum<TVXPixelFormat>(VXPixelFormatCount))) break;
      ResampleBitmap(&src, &dst, filter);
      fuzz::CheckBitmap(dst);
      break;
    }
    case 3: {
      const auto [w, h] = in.Size(64);
      TVXBitmap dst;
      if (!dst.Allocate(w, h, src.PixelFormat() == vx1g ? vx24RGB : src.PixelFormat())) break;
      const TRect clip{in.Int(), in.Int(), in.Int(), in.Int()};
      ResampleBitmapTo(&src, &dst, in.Bool() ? &clip : nullptr, {}, filter);
      fuzz::CheckBitmap(dst);
      break;
    }
    case 4: {
      if (src.PixelFormat() != vx1g) break;
      const auto [w, h] = in.Size(64);
      TVXBitmap dst;
      if (!dst.Allocate(w, h, vx24RGB)) break;
      ReduceBilevelTo(&src, &dst);
      fuzz::CheckBitmap(dst);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LimitImageSize();
  TFuzzInput in(data, size);
  TVXBitmap src;
  const auto [w, h] = in.Size(32);
  try {
    src.Allocate(w, h, in.Enum<TVXPixelFormat>(VXPixelFormatCount));
  } catch (const EVXException&) {
  }
  FillFromInput(in, src);
  try {
    src.SetLocation(in.Enum<TVXLocation>(3));  // rows in memory, on disk or in canvas rows
  } catch (const EVXException&) {
  }
  for (int i = 0; i < 6 && !in.Empty(); ++i) {
    // Steps may grow the picture legitimately; past a quarter megapixel the run only
    // measures the machine.
    if (int64_t(src.Width()) * src.Height() > (1 << 18)) break;
    try {
      Step(in, src);
    } catch (const EVXException&) {
    }
    fuzz::CheckBitmap(src);
    if (TVXBitmap* alpha = src.AlphaChannelOpt()) fuzz::CheckBitmap(*alpha);
  }
  return 0;
}
