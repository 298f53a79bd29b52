// Sequences of bitmap operations on three bitmaps, with any sizes, formats,
// rectangles, radii and angles, including hostile changes of the alpha
// channel that AlphaChannel() hands out. Refusals (EVXException) are
// expected; any other exception, a sanitizer report or a broken bitmap is a
// fault.
#include <memory>

#include "base/vx_exception.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "image/vx_bitmap.h"
#include "image/vx_compositing.h"

using namespace vexilo;
using vexilo::fuzz::TFuzzInput;

namespace {

// The corners are neither ordered nor clamped, so an inverted, empty or extreme rectangle (say l =
// INT_MAX, r = -16) reaches Crop and the sub-bitmap constructor exactly as read.
TRect AnyRect(TFuzzInput& in) {
  const int l = in.Int(), t = in.Int(), r = in.Int(), b = in.Int();
  return TRect{l, t, r, b};
}

// a and b are picked by one byte each, so they are the same pool entry whenever the two bytes
// agree modulo 3. The case byte modulo 35 reaches every case from 0 to 34. Once the input runs out
// every read is zero, so a step cut short picks pool[0] twice and case 0 with a 0 x 0 size.
void Step(TFuzzInput& in, std::unique_ptr<TVXBitmap> (&pool)[3]) {
  TVXBitmap& a = *pool[in.Byte() % 3];
  TVXBitmap& b = *pool[in.Byte() % 3];
  switch (in.Byte() % 35) {
    case 0: {
      const auto [w, h] = in.Size();
      a.Allocate(w, h, in.Enum<TVXPixelFormat>(VXPixelFormatCount));
      break;
    }
    case 1: {
      const auto [w, h] = in.Size();
      // The colour comes from four raw bytes. Int(255) draws the alpha from -63..255 most of the
      // time, and otherwise from an extreme or raw bits.
      a.Allocate(w, h, TColor(in.U32()), in.Int(255));
      break;
    }
    // Only one side of the Size pair is used, though both are read. The width can therefore be
    // 0..48, negative or huge.
    case 2: a.SetWidth(in.Size().first); break;
    case 3: a.SetHeight(in.Size().second); break;
    case 4: a.SetPixelFormat(in.Enum<TVXPixelFormat>(VXPixelFormatCount)); break;
    case 5: a.SetBitAlignment(in.Int()); break;
    case 6: {
      const auto [w, h] = in.Size();
      const double bg = in.Real();
      const int alpha = in.Int(255);
      const auto ha = in.Enum<TVXHAlign>(3);
      // Each argument is read in its own statement, and only the last one inside the call. The
      // bytes are then consumed in the same order whatever order the compiler evaluates arguments
      // in.
      a.Resize(w, h, bg, alpha, ha, in.Enum<TVXVAlign>(3));
      break;
    }
    case 7: {
      const int l = in.Int(), t = in.Int(), r = in.Int(), bt = in.Int();
      const double bg = in.Real();
      a.Resize(l, t, r, bt, bg, in.Int(255));
      break;
    }
    case 8: a.Crop(AnyRect(in)); break;
    case 9: a.Fill(in.Real()); break;
    case 10: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
      a.FillRect(x1, y1, x2, y2, in.Real());
      break;
    }
    case 11: {
      const uint8_t v = in.Byte();
      a.AlphaFill(v, in.Bool());
      break;
    }
    case 12: {
      const int x1 = in.Int(), y1 = in.Int(), x2 = in.Int(), y2 = in.Int();
      const uint8_t v = in.Byte();
      a.AlphaFillRect(x1, y1, x2, y2, v, in.Bool());
      break;
    }
    case 13: {
      // A caller resizing or re-formatting the channel behind the image's back.
      TVXBitmap* alpha = a.AlphaChannel();
      const auto [w, h] = in.Size();
      // Either the channel is reallocated with a fresh size and any format, or SetWidth gets the
      // pair's width alone and its height goes unused.
      if (in.Bool())
        alpha->Allocate(w, h, in.Enum<TVXPixelFormat>(VXPixelFormatCount));
      else
        alpha->SetWidth(w);
      break;
    }
    case 14: {
      const auto [w, h] = in.Size();
      auto channel = std::make_unique<TVXBitmap>();
      // When the Bool is false the new channel stays default-constructed, so ReplaceAlphaChannel
      // also receives an unallocated bitmap.
      if (in.Bool()) channel->Allocate(w, h, in.Enum<TVXPixelFormat>(VXPixelFormatCount));
      a.ReplaceAlphaChannel(std::move(channel));
      break;
    }
    case 15: {
      const bool merge = in.Bool();
      a.RemoveAlphaChannel(merge, TColor(in.U32()));
      break;
    }
    case 16: a.DetachAlphaChannel(in.Bool()); break;
    case 17: {
      const bool aa = in.Bool();
      a.SyncAlphaChannel(aa, in.Bool());
      break;
    }
    case 18: a.Flip(in.Enum<TFlipDir>(2)); break;
    case 19:
      // Assign, Swap and the copy and merge calls are skipped when a and b are the same entry; the
      // other two-bitmap cases never pass a bitmap to itself.
      if (&a != &b) a.Assign(&b);
      break;
    case 20: {
      const TRect r = AnyRect(in);
      // The sub-bitmap over b is checked and destroyed within this case, before any later step can
      // change b.
      TVXBitmap sub(&b, r);
      fuzz::CheckBitmap(sub);
      break;
    }
    case 21: {
      const int sx = in.Int(), sy = in.Int(), dx = in.Int(), dy = in.Int(), w = in.Int(), h = in.Int();
      if (&a != &b) a.CopyRectTo(&b, sx, sy, dx, dy, w, h, in.Bool());
      break;
    }
    case 22: {
      const int sx = in.Int(), sy = in.Int(), dx = in.Int(), dy = in.Int(), w = in.Int(), h = in.Int();
      const bool copyAlpha = in.Bool();
      const auto merge = in.Enum<TVXMergeMethod>(5);
      const bool elliptical = in.Bool();
      if (&a != &b) a.CopyToEx(&b, sx, sy, dx, dy, w, h, copyAlpha, merge, elliptical);
      break;
    }
    case 23: {
      const int sx = in.Int(), sy = in.Int(), dx = in.Int(), dy = in.Int(), w = in.Int(), h = in.Int();
      const auto merge = in.Enum<TVXMergeMethod>(5);
      const double percent = in.Real();
      const bool elliptical = in.Bool();
      if (&a != &b) a.MergeRectTo(&b, sx, sy, dx, dy, w, h, merge, percent, elliptical);
      break;
    }
    case 24: {
      const int sx = in.Int(), sy = in.Int(), dx = in.Int(), dy = in.Int(), w = in.Int(), h = in.Int();
      const auto merge = in.Enum<TVXMergeMethod>(5);
      const double percent = in.Real();
      if (&a != &b) a.MergeAlphaRectTo(&b, sx, sy, dx, dy, w, h, merge, percent);
      break;
    }
    case 25: {
      const int depth = in.Int(16);
      a.FeatherAlphaEdges(depth, in.Bool());
      break;
    }
    case 26: {
      const double angle = in.Real();
      const auto aa = in.Enum<TVXAntialiasMode>(4);
      a.Rotate(angle, aa, TColor(in.U32()));
      break;
    }
    case 27: {
      const int rx = in.Int(), ry = in.Int();
      RoundAlphaCorners(&a, rx, ry);
      break;
    }
    case 28: {
      if (!a.IsEmpty()) {
        // Range keeps x and y inside the bitmap, so the set and read exercise pixel addressing
        // rather than refusal. For a side above 256 the index comes from four bytes instead of
        // one.
        const int x = in.Range(0, a.Width() - 1), y = in.Range(0, a.Height() - 1);
        a.SetPixels(x, y, TRGB{in.Byte(), in.Byte(), in.Byte()});
        (void)a.Pixels(x, y);
      }
      break;
    }
    case 29: {
      // The copy is checked as a bitmap of its own and destroyed at the end of the case.
      TVXBitmap copy(&a);
      fuzz::CheckBitmap(copy);
      break;
    }
    case 30: a.Clear(); break;
    case 31: a.FreeImage(in.Bool()); break;
    case 32: a.SetOrigin(in.Enum<TVXBitmapOrigin>(2)); break;
    case 33: {
      if (&a != &b) a.Swap(&b);
      break;
    }
    case 34: a.SetLocation(in.Enum<TVXLocation>(3)); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The size limit is set before any bitmap is built, so every allocation in this input is held to
  // it.
  fuzz::LimitImageSize();
  TFuzzInput in(data, size);
  // The pool starts as one non-empty vx24RGB bitmap, one non-empty vx8g bitmap and one empty
  // bitmap, so early steps already meet two formats and the empty case.
  std::unique_ptr<TVXBitmap> pool[3] = {std::make_unique<TVXBitmap>(8, 8, vx24RGB),
                                        std::make_unique<TVXBitmap>(5, 3, vx8g), std::make_unique<TVXBitmap>()};
  // At most 48 steps, fewer when the input runs out between steps.
  for (int i = 0; i < 48 && !in.Empty(); ++i) {
    try {
      // Only an EVXException ends the step quietly; any other exception leaves the harness, and
      // the fuzzer reports it.
      Step(in, pool);
    } catch (const EVXException&) {
      // A refusal: the bitmaps must still be sound.
    }
    // Checks run after every step, refused or not. A channel is checked only when AlphaChannelOpt
    // returns one.
    for (auto& b : pool) {
      fuzz::CheckBitmap(*b);
      if (TVXBitmap* alpha = b->AlphaChannelOpt()) fuzz::CheckBitmap(*alpha);
    }
  }
  return 0;
}
