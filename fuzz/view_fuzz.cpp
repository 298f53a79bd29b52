// The view on the headless host with any zooms, positions, margins, client
// sizes, image sizes, alignments and scroll messages, painted after every
// step. After each step the render rectangles must lie inside the image and
// have no negative size.
//
// The input is read in statement order: the order in which a call's
// arguments are evaluated differs between compilers, and a saved input must
// replay the same way in the fuzzing and the test build.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/vx_exception.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/fuzz_input.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

using namespace vexilo;
using vexilo::fuzz::TFuzzInput;

namespace {

// Half the time a zoom in quarter steps, from 1/4 = 0.25 up to 4000/4 = 1000; otherwise any Real
// scaled by 100.
double AnyZoom(TFuzzInput& in) { return in.Bool() ? double(in.Range(1, 4000)) / 4.0 : in.Real() * 100.0; }

// Carries out one action chosen by a byte modulo 28; where a call needs more than one value, they
// are read into locals in statement order first.
void Step(TFuzzInput& in, TVXHeadlessHost& host, TVexiloView& v) {
  switch (in.Byte() % 28) {
    case 0: v.SetZoom(AnyZoom(in)); break;
    case 1: v.SetZoomX(AnyZoom(in)); break;
    case 2: v.SetZoomY(AnyZoom(in)); break;
    case 3: {
      const int x = in.Int(4000), y = in.Int(4000);
      v.SetViewXY(x, y);
      break;
    }
    case 4: v.SetOuterMargin(in.Int()); break;
    case 5: {
      const int w = in.Range(0, 260);
      host.SetClientSize(w, in.Range(0, 200));
      break;
    }
    case 6: {
      const auto [w, h] = in.Size(300);
      v.VXBitmap()->Allocate(w, h, in.Bool() ? vx24RGB : in.Enum<TVXPixelFormat>(VXPixelFormatCount));
      v.Update();
      break;
    }
    case 7: v.SetBackgroundStyle(in.Enum<TVXBackgroundStyle>(17)); break;
    case 8: v.SetScrollBars(in.Enum<TScrollStyle>(4)); break;
    case 9: {
      const bool stretch = in.Bool();
      v.Fit(stretch, in.Real());
      break;
    }
    case 10: v.Stretch(); break;
    case 11: v.FitToWidth(); break;
    case 12: v.FitToHeight(); break;
    case 13: {
      const int x = in.Int(), y = in.Int();
      const double z = AnyZoom(in);
      v.ZoomAt(x, y, z, in.Bool());
      break;
    }
    case 14: v.CenterImage(); break;
    // A braced initialiser evaluates its elements left to right, so the four reads keep one order
    // in every build.
    case 15: v.SetVisibleBitmapRect(TRect{in.Int(), in.Int(), in.Int(), in.Int()}); break;
    case 16: {
      // The same value goes through all four coordinate conversions; the results are discarded, so
      // this step only has to run on any int.
      const int p = in.Int();
      (void)v.XScr2Bmp(p);
      (void)v.YScr2Bmp(p);
      (void)v.XBmp2Scr(p);
      (void)v.YBmp2Scr(p);
      (void)v.VisibleBitmapRect();
      break;
    }
    case 17: v.PaintRect(TRect{in.Int(), in.Int(), in.Int(), in.Int()}); break;
    case 18: {
      const int code = in.Range(0, 9), pos = in.Int();
      // The axis choice is the one read left inside the argument list.
      v.HostScroll(in.Bool() ? SB_HORZ : SB_VERT, code, pos);
      break;
    }
    case 19: v.SetAutoShrink(in.Bool()); break;
    case 20: v.SetAutoStretch(in.Bool()); break;
    case 21: v.SetFitCropping(in.Real()); break;
    case 22: v.SetImageHorizAlignment(in.Enum<TVXHAlign>(3)); break;
    case 23: v.SetImageVertAlignment(in.Enum<TVXVAlign>(3)); break;
    case 24: v.SetZoomFilter(in.Enum<TResampleFilter>(int(rfWICCubicHQ) + 1)); break;
    case 25: v.SetScrollBarsAlwaysVisible(in.Bool()); break;
    case 26: {
      const int delta = in.Int(480), x = in.Int(), y = in.Int();
      host.MouseWheel(in.Bool() ? TShiftState{ssCtrl} : TShiftState{}, delta, x, y);
      break;
    }
    case 27: {
      const auto cmd = in.Enum<TVXScrollCommand>(8);
      const int pos = in.Int();
      if (in.Bool())
        v.DoHorizScroll(cmd, pos);
      else
        v.DoVertScroll(cmd, pos);
      break;
    }
  }
}

// Reads the eight render values; sizes must be non-negative, and a non-empty source span must lie
// inside the image. For example, with an image 10 wide, xSrc 8 and dxSrc 3 end at 11 and fail.
void CheckRender(TVexiloView& v) {
  // Read once per process; when VX_FUZZ_TRACE is set, each check prints the view state and both
  // rectangles to stderr.
  static const bool trace = std::getenv("VX_FUZZ_TRACE") != nullptr;
  int xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc;
  v.GetRenderRectangles(xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
  if (trace)
    std::fprintf(stderr, "client %dx%d image %dx%d zoom %.17g/%.17g view %d,%d -> dst %d,%d %dx%d src %d,%d %dx%d\n",
                 v.ClientWidth(), v.ClientHeight(), v.VXBitmap()->Width(), v.VXBitmap()->Height(), v.ZoomX(),
                 v.ZoomY(), v.ViewX(), v.ViewY(), xDst, yDst, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc);
  if (dxDst < 0 || dyDst < 0 || dxSrc < 0 || dySrc < 0) fuzz::Fail("negative render size");
  const TVXBitmap& b = *v.VXBitmap();
  // Sums in 64 bits so that a start near the int maximum plus a width cannot wrap; destination
  // positions are not checked.
  if (dxSrc > 0 && (xSrc < 0 || int64_t(xSrc) + dxSrc > b.Width())) fuzz::Fail("source columns outside the image");
  if (dySrc > 0 && (ySrc < 0 || int64_t(ySrc) + dySrc > b.Height())) fuzz::Fail("source rows outside the image");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LimitImageSize();
  TFuzzInput in(data, size);
  // Separate declarators are sequenced, so cw is read before ch.
  const int cw = in.Range(0, 260), ch = in.Range(0, 200);
  TVXHeadlessHost host(cw, ch);
  TVexiloView v(nullptr);
  v.AttachHost(&host);
  const int iw = in.Range(0, 300), ih = in.Range(0, 300);
  v.VXBitmap()->Allocate(iw, ih, vx24RGB);
  v.Update();
  // At most 24 steps; an EVXException is swallowed as a refusal, and the render and bitmap checks
  // run after every step, thrown or not.
  for (int i = 0; i < 24 && !in.Empty(); ++i) {
    try {
      Step(in, host, v);
      host.ProcessMessages();
    } catch (const EVXException&) {
    }
    CheckRender(v);
    fuzz::CheckBitmap(*v.VXBitmap());
  }
  return 0;
}
