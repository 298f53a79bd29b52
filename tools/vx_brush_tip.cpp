#include "tools/vx_brush_tip.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <random>

#include "base/vx_exception.h"
#include "base/vx_math.h"
#include "gdi/vx_gdi_canvas.h"
#include "image/vx_bitmap.h"
#include "image/vx_blend.h"
#include "image/vx_canvas.h"
#include "image/vx_gdi_target.h"
#include "tools/vx_cursor_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {

// ---------------------------------------------------------------- random

namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 g(0x5eed);
  return g;
}

}  // namespace

int VXRandom(int64_t k) {
  if (k <= 1) return 0;
  k = std::min<int64_t>(k, INT32_MAX);
  return int(std::uniform_int_distribution<int64_t>(0, k - 1)(Generator()));
}

void VXRandomize() {
  Generator().seed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void VXRandSeed(uint64_t Seed) { Generator().seed(Seed); }

uint8_t VXTexturedSprayAlpha(int c, int lo, int hi) {
  // The emptier the pixel, the wider the step: dense pixels grow slowly.
  const int64_t s = Round(Extended(256 - c) * (256 - c) * (hi - lo) / 65025);
  int64_t v = std::max(lo, c) + VXRandom(s + 1);
  if (c > 0 && v == c && hi > 0) ++v;
  return uint8_t(std::min<int64_t>(v, 255));
}

namespace {

// Round(n / d) for n >= 0 and d > 0, half to even, in integers. Both of the
// texture's quotients are ratios of small integers, which the extended
// division and Round give exactly the same way; this is the per-pixel path,
// where the long double division and floorl took most of a textured dab.
int64_t RoundQuotient(int64_t n, int64_t d) {
  const int64_t k = n / d, twice = 2 * (n % d);
  return twice > d || (twice == d && (k & 1) != 0) ? k + 1 : k;
}

}  // namespace

uint8_t VXTextureAlpha(int c, int lo, int hi) {
  // q = max(1, Round(c * 100 / 255)).
  const int64_t q = c <= 0 ? 1 : std::max<int64_t>(1, RoundQuotient(int64_t(c) * 100, 255));
  const int64_t v = std::max(lo, c) + RoundQuotient(VXRandom(hi - lo), q);
  return uint8_t(std::min<int64_t>(v, 255));
}

// ---------------------------------------------------------------- tips

namespace {

uint8_t OpacityByte(double Opacity) { return uint8_t(std::clamp<int64_t>(Round(Extended(Opacity) * 255), 0, 255)); }

}  // namespace

std::unique_ptr<TVXBitmap> VXBuildShapeTip(int W, int H, TVXCursorShape Shape, double Opacity, bool AntiAlias,
                                           double Rotate, TVXGDIPlusGradient Gradient, TColor Color1,
                                           TColor Color2) {
  W = std::clamp(W, 1, VXMaxBrushSize);
  H = std::clamp(H, 1, VXMaxBrushSize);
  // The shape is drawn on 32 bits (colour, and alpha in the fourth byte)...
  TVXBitmap rgba;
  if (!rgba.Allocate(W, H, vx32RGB)) throw EVXException("Cannot allocate the brush tip");
  const TRGB c = TColor2TRGB(Color1 == clNone ? clBlack : Color1);
  const uint32_t fill = uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16;
  for (int y = 0; y < H; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(rgba.ScanLine(y));  // 32-bit rows are 4-byte aligned
    std::fill(row, row + W, fill);
  }
  {
    TVXCanvas canvas(&rgba);
    canvas.SetCompositingMode(vxCompositingModeSourceOver, vxCompositingQualityDefault);
    const int shape = Shape == vxcsRectangle ? 1 : Shape == vxcsRoundRect ? 5 : 0;
    DrawCanvasShape(canvas, 0, 0, AntiAlias && Shape != vxcsRectangle, std::min(W, H) / 3, shape, Opacity, Gradient,
                    Color2, Color1, 1.0, 0, clNone, H, W);
  }
  // ...then split in one pass into the 24-bit colour and the alpha channel
  // (what moving the fourth bytes into the channel and dropping them does).
  auto tip = std::make_unique<TVXBitmap>();
  if (!tip->Allocate(W, H, vx24RGB)) throw EVXException("Cannot allocate the brush tip");
  TVXBitmap* a = tip->AlphaChannel();
  uint8_t least = 255;
  for (int y = 0; y < H; ++y) {
    const uint8_t* __restrict s = rgba.ScanLine(y);
    uint8_t* __restrict d = tip->ScanLine(y);
    uint8_t* __restrict ar = a->ScanLine(y);
    for (int x = 0; x < W; ++x) {
      d[3 * x] = s[4 * x], d[3 * x + 1] = s[4 * x + 1], d[3 * x + 2] = s[4 * x + 2];
      ar[x] = s[4 * x + 3];
      least = std::min(least, s[4 * x + 3]);
    }
  }
  a->SetFull(least == 255);
  tip->Rotate(Rotate, vxrNone, clWhite);
  return tip;
}

void VXTurnedBoxSize(int W, int H, double Degrees, double& BW, double& BH) {
  const double a = Degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx = (W - 1) / 2.0, cy = (H - 1) / 2.0;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  const double corners[4][2] = {{0, 0}, {W - 1.0, 0}, {0, H - 1.0}, {W - 1.0, H - 1.0}};
  for (int i = 0; i < 4; ++i) {
    const double dx = corners[i][0] - cx, dy = corners[i][1] - cy;
    const double x = cx + dx * c - dy * s, y = cy + dx * s + dy * c;
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  BW = maxX - minX + 1;
  BH = maxY - minY + 1;
}

void VXCutEllipseCorners(TVXBitmap& Tip) {
  if (Tip.IsEmpty()) return;
  TVXBitmap* a = Tip.AlphaChannel();
  const int w = Tip.Width(), h = Tip.Height();
  const double rx = std::max(w / 2, 1) + 0.0, ry = std::max(h / 2, 1) + 0.0;
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = a->ScanLine(y);
    const double dy = (y - cy) / ry;
    for (int x = 0; x < w; ++x) {
      const double dx = (x - cx) / rx;
      if (dx * dx + dy * dy > 1) row[x] = 0;
    }
  }
  a->SetFull(false);
}

// ---------------------------------------------------------------- spray, texture

int64_t VXSpray(TVXBitmap& Target, int X, int Y, int W, int H, TVXCursorShape Shape, TColor Color,
                double Density, bool Textured, uint8_t Alpha, int Lo, int Hi) {
  if (Textured) VXRandomize();
  if (W <= 0 || H <= 0 || Target.IsEmpty()) return 0;
  const int64_t mx = Shape == vxcsRoundRect ? Round(W * 0.03L) : 0;
  const int64_t my = Shape == vxcsRoundRect ? Round(H * 0.03L) : 0;
  int64_t n = Round(Extended(std::min(W, H)) * Density);
  if (n < 0) return 0;
  // More dots than sixteen per pixel only spend time: the alpha has long
  // reached its limit.
  n = std::min<int64_t>(n, int64_t(W) * H * 16);
  const bool round = Shape != vxcsRectangle && W != 1 && H != 1;
  const double cx = X + W / 2.0, cy = Y + H / 2.0;
  const double rx = (W + 2.0 * mx) / 2, ry = (H + 2.0 * my) / 2;
  const TRGB c = TColor2TRGB(Color);
  TVXBitmap* a = Target.AlphaChannel();
  int64_t placed = 0;
  for (int64_t i = 0; i <= n; ++i) {
    int64_t px, py;
    // A dot outside the ellipse is drawn again; more than half of the box lies
    // inside, so the bound is never reached in practice.
    int tries = 0;
    for (;;) {
      px = int64_t(X) + VXRandom(W);
      py = int64_t(Y) + VXRandom(H);
      if (!round) break;
      const double dx = (px - cx) / rx, dy = (py - cy) / ry;
      if (dx * dx + dy * dy <= 1) break;
      if (++tries == 1000) break;
    }
    if (tries == 1000) continue;
    ++placed;
    if (px > 0 && px < Target.Width() && py > 0 && py < Target.Height()) {
      Target.SetPixels(int(px), int(py), c);
      uint8_t* ap = a->ScanLine(int(py)) + px;
      *ap = Textured ? VXTexturedSprayAlpha(*ap, Lo, Hi) : Alpha;
    }
  }
  a->SetFull(false);
  return placed;
}

void VXTexture(TVXBitmap& Target, int X, int Y, int W, int H, TVXCursorShape Shape, TColor Color, bool Centered,
               int Lo, int Hi) {
  VXRandomize();
  if (Target.PixelFormat() != vx24RGB) throw EVXException("Unexpected Error (#11026)");
  const int x1 = std::max(X, 0), y1 = std::max(Y, 0);
  const int x2 = int(std::min<int64_t>(int64_t(X) + W, Target.Width() - 1));
  const int y2 = int(std::min<int64_t>(int64_t(Y) + H, Target.Height() - 1));
  if (x2 < x1 || y2 < y1) return;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  const TRGB c = TColor2TRGB(Color);
  TVXBitmap* a = Target.AlphaChannel();
  for (int y = y1; y <= y2; ++y) {
    int s0 = x1, s1 = x2;
    if (Shape == vxcsCircle) {
      const Extended r = y - y1;
      const Extended d = r + 1 - (h + 1) / 2.0L;
      const Extended q = 1 - 4 * d * d / (Extended(h + 1) * (h + 1));
      const int64_t t = Round(std::sqrt(std::max<Extended>(q, 0)) * w);
      s0 = int(x1 + (w - t) / 2);
      s1 = int(x1 + (t + w - 1) / 2);
    }
    TRGB* row = reinterpret_cast<TRGB*>(Target.ScanLine(y));
    uint8_t* arow = a->ScanLine(y);
    for (int x = s0; x <= s1; ++x) {
      row[x] = c;
      if (!Centered) {
        arow[x] = VXTextureAlpha(arow[x], Lo, Hi);  // the full range everywhere
        continue;
      }
      const int64_t dx = (x - s0) - (s1 - s0) / 2, dy = (y - y1) - (y2 - y1) / 2;
      const Extended g = 1 - 2.0L * (std::llabs(dx) + std::llabs(dy)) / ((s1 - s0) + (y2 - y1) + 2);
      arow[x] = VXTextureAlpha(arow[x], int(Round(Lo * g)), int(Round(Hi * g)));
    }
  }
  a->SetFull(false);
}

// ---------------------------------------------------------------- the tool's dabs

namespace {

TColor ClampedColor(TColor c) { return c == clNone || c == clDefault ? clWhite : c; }

}  // namespace

TVXBitmap& TVXCursorToolInteraction::OverlayFor(int W, int H) {
  if (!fCurrentOverlay) fCurrentOverlay = std::make_unique<TVXBitmap>();
  if (fCurrentOverlay->Width() == 0) {
    if (!fCurrentOverlay->Allocate(W, H, vx24RGB)) throw EVXException("Cannot allocate the stroke overlay");
    fCurrentOverlay->AlphaChannel()->Fill(0.0);
    fCurrentOverlay->AlphaChannel()->SetFull(false);
  }
  return *fCurrentOverlay;
}

void TVXCursorToolInteraction::StampTip(int X, int Y) {
  TVXBitmap& tip = *fBrushTempSrc;
  if (!fCurrentOverlay) fCurrentOverlay = std::make_unique<TVXBitmap>();
  TVXBitmap& ov = *fCurrentOverlay;
  if (ov.Width() == 0) {
    ov.AssignEx(&tip, true);
    return;
  }
  const int tw = tip.Width(), th = tip.Height();
  if (fPaintMode == vxpmContinuous) {
    // Overlapping dabs keep the larger alpha and never add up; the tip's
    // colour is composited over the overlay by the tip's alpha.
    StampContinuous(tip, ov, X, Y);
    ov.AlphaChannel()->SetFull(false);
  } else {
    tip.CopyToEx(&ov, 0, 0, X, Y, tw, th, true, vxmmReplaceWithSrc, false);
  }
}

namespace {

// Rows of a bitmap by address: one step from row to row when the rows lie in
// one block of memory, else each through ScanLine.
class TRowWalk {
 public:
  explicit TRowWalk(TVXBitmap& b) : fB(b) {
    fDirect = b.Location() != vxFile && b.Memory() != nullptr && b.FragmentsCount() == 0;
    if (fDirect) {
      fRow0 = b.ScanLine(0);
      fStride = b.Height() > 1 ? b.ScanLine(1) - fRow0 : 0;
    }
  }
  uint8_t* Row(int64_t y) const { return fDirect ? fRow0 + y * fStride : fB.ScanLine(int(y)); }

 private:
  TVXBitmap& fB;
  bool fDirect = false;
  uint8_t* fRow0 = nullptr;
  ptrdiff_t fStride = 0;
};

}  // namespace

// The larger alpha of tip and overlay, and the tip's colour composited over
// the overlay as a 1 : 1 render with the tip's alpha does it (a copy where
// the tip is opaque throughout, else the renderer's interpolation), in one
// pass over the rows. A stroke lays a dab per pixel of its path, so most of
// each dab lands where the overlay holds the tip's colour already: such runs
// are left as they are, which is what compositing them would give.
void TVXCursorToolInteraction::StampContinuous(TVXBitmap& Tip, TVXBitmap& Ov, int X, int Y) {
  const int64_t x1 = std::max<int64_t>(X, 0), y1 = std::max<int64_t>(Y, 0);
  const int64_t x2 = std::min<int64_t>(int64_t(X) + Tip.Width(), Ov.Width());
  const int64_t y2 = std::min<int64_t>(int64_t(Y) + Tip.Height(), Ov.Height());
  if (x2 <= x1 || y2 <= y1) return;
  const int n = int(x2 - x1);
  const int64_t sx = x1 - X;
  TVXBitmap* ta = Tip.AlphaChannel();
  TVXBitmap* oa = Ov.AlphaChannel();
  const bool copyColour = ta->Full();
  const TRowWalk tipRows(Tip), tipAlpha(*ta), ovRows(Ov), ovAlpha(*oa);
  for (int64_t y = y1; y < y2; ++y) {
    const int64_t sy = y - Y;
    const uint8_t* tar = tipAlpha.Row(sy) + sx;
    uint8_t* oar = ovAlpha.Row(y) + x1;
    MaxBytesRow(tar, oar, n);
    const uint8_t* trow = tipRows.Row(sy) + 3 * sx;
    uint8_t* orow = ovRows.Row(y) + 3 * x1;
    if (std::memcmp(orow, trow, size_t(n) * 3) == 0) continue;
    if (copyColour)
      std::memcpy(orow, trow, size_t(n) * 3);
    else
      AlphaLerpRow(reinterpret_cast<const TRGB*>(trow), reinterpret_cast<TRGB*>(orow), tar, n);
  }
}

void TVXCursorToolInteraction::PlainDab(int X, int Y, int W, int H, TVXBrushFill Fill) {
  TVXBitmap& ov = OverlayFor(W, H);
  // A dab that misses the overlay draws nothing; one that meets it has all
  // its corners within a dab's size of it, far from the ends of int.
  if (int64_t(X) + W <= 0 || int64_t(Y) + H <= 0 || X >= ov.Width() || Y >= ov.Height()) return;
  TColor color = fBrushColor;
  TColor alpha = clWhite;
  if (Fill == vxbfEraser) {
    color = fEraserColor;
    if (color == clDefault || color == clNone) color = fParent ? fParent->Background() : clWhite;
    const uint8_t g = OpacityByte(CurrentOpacity());
    alpha = RGBToColor(g, g, g);
  }
  TVXGDICanvas cc(VXGDITargetOf(ov)), ac(VXGDITargetOf(*ov.AlphaChannel()));
  auto setup = [](TVXGDICanvas& cv, TColor c) {
    cv.Pen.Color = c;
    cv.Pen.Width = 1;
    cv.Pen.Style = psSolid;
    cv.Pen.Mode = R2_COPYPEN;
    cv.Brush.Color = c;
    cv.Brush.Style = bsSolid;
  };
  setup(cc, ColorToRGB(ClampedColor(color)));
  setup(ac, alpha);
  const TVXCursorShape shape = CursorOutlineShape();
  if (W == 1 && H == 1) {
    cc.SetPixels(X, Y, cc.Pen.Color);
    ac.SetPixels(X, Y, alpha);
  } else {
    const int x2 = SaturateInt32(int64_t(X) + W), y2 = SaturateInt32(int64_t(Y) + H);
    for (TVXGDICanvas* cv : {&cc, &ac}) {
      if (shape == vxcsRectangle)
        cv->Rectangle(X, Y, x2, y2);
      else
        cv->Ellipse(X, Y, x2, y2);
    }
  }
  ov.AlphaChannel()->SetFull(false);
}

void TVXCursorToolInteraction::PaintDab(int X, int Y, int W, int H) {
  if (W <= 0 || H <= 0) return;
  // A dab is at most the turned box of the largest brush.
  W = std::min(W, 2 * VXMaxBrushSize);
  H = std::min(H, 2 * VXMaxBrushSize);
  const TVXBrushFill f = EffectiveBrushFill();
  const double op = CurrentOpacity();
  const bool brush = IsBrushTool();
  switch (f) {
    case vxbfSmartEraser:
      SmartEraseDab(X, Y, W, H);
      return;
    case vxbfImage:
      if (!fBrushTempSrc) fBrushTempSrc = BuildImageTip();
      StampTip(X, Y);
      return;
    case vxbfGradient:
    case vxbfSolid:
      if (f == vxbfGradient || fBrushRotate != 0 || fBrushShape == vxcsRoundRect || fBrushAntiAlias) {
        if (!fBrushTempSrc) {
          const bool aa = fBrushAntiAlias || fBrushShape == vxcsRoundRect;
          fBrushTempSrc = VXBuildShapeTip(CurrentBrushSizeX(), CurrentBrushSizeY(), CursorOutlineShape(), op, aa,
                                          fBrushRotate, fBrushGradient, fBrushColor,
                                          f == vxbfGradient ? fBrushColor2 : clNone);
        }
        StampTip(X, Y);
        return;
      }
      break;
    case vxbfSpray:
    case vxbfTexturedSpray:
      if (std::min(W, H) > 1) {
        TVXBitmap& ov = OverlayFor(W, H);
        const uint8_t lo = uint8_t(Round(fBrushTextureAlphaMin * Extended(op)));
        const uint8_t hi = uint8_t(Round(fBrushTextureAlphaMax * Extended(op)));
        VXSpray(ov, X, Y, W, H, CursorOutlineShape(), fBrushColor, fBrushSprayDensity, f == vxbfTexturedSpray,
                OpacityByte(op), lo, hi);
        return;
      }
      break;
    case vxbfTextured:
    case vxbfCenteredTexture:
      if (std::min(W, H) >= 2) {
        TVXBitmap& ov = OverlayFor(W, H);
        const uint8_t lo = uint8_t(Round(fBrushTextureAlphaMin * Extended(op)));
        const uint8_t hi = uint8_t(Round(fBrushTextureAlphaMax * Extended(op)));
        VXTexture(ov, X, Y, W, H, CursorOutlineShape(), fBrushColor, f == vxbfCenteredTexture, lo, hi);
        return;
      }
      break;
    default:
      break;
  }
  (void)brush;
  PlainDab(X, Y, W, H, f);
}

std::unique_ptr<TVXBitmap> TVXCursorToolInteraction::BuildImageTip() const {
  auto tip = std::make_unique<TVXBitmap>(fBrushImage.get());
  // The overlay the tip becomes is 24-bit whatever the image's format.
  if (tip->PixelFormat() != vx24RGB) tip->SetPixelFormat(vx24RGB);
  tip->AlphaChannel();
  tip->Rotate(fBrushRotate, vxrBicubic, clWhite);
  tip->Resize(CurrentBrushSizeX(), CurrentBrushSizeY(), 0, 0, vxhCenter, vxvCenter);
  const double op = CurrentOpacity();
  if (op < 1) tip->AlphaFill(OpacityByte(op));
  if (CursorOutlineShape() == vxcsCircle) VXCutEllipseCorners(*tip);
  return tip;
}

namespace {

// Chroma (cb, cr) on 0..1 and HSV saturation on 0..99 of a colour.
struct TChroma {
  double cb, cr;
  int sat;
};

TChroma ChromaOf(int r, int g, int b) {
  TChroma c;
  c.cb = -0.000661725490196 * r - 0.00129905882353 * g + 0.00196078431373 * b + 0.5;
  c.cr = 0.00196078431373 * r - 0.00164192156863 * g - 0.000318862745098 * b + 0.5;
  auto s99 = [](int v) { return int(Round(Extended(v) / 255 * 99)); };
  const int R = s99(r), G = s99(g), B = s99(b);
  const int mx = std::max({R, G, B}), mn = std::min({R, G, B});
  c.sat = mx == 0 ? 0 : (mx - mn) * 99 / mx;
  return c;
}

}  // namespace

void TVXCursorToolInteraction::SmartEraseDab(int X, int Y, int W, int H) {
  TVXBitmap* img = fParent ? fParent->VXBitmap() : nullptr;
  if (!img || img->IsEmpty()) return;
  const uint8_t a = uint8_t(255 - OpacityByte(fEraserOpacity * CurrentOpacity()));
  const double T = fChromaKeyOptions.Tolerance * 2;
  const int S = fChromaKeyOptions.Saturation;
  const TChroma key = ChromaOf(fEraserKeyColor[2], fEraserKeyColor[1], fEraserKeyColor[0]);
  const int64_t rx2 = int64_t(X) + W + 1, ry2 = int64_t(Y) + H + 1;
  const int x1 = int(std::max<int64_t>(X, 0)), y1 = int(std::max<int64_t>(Y, 0));
  const int x2 = int(std::min<int64_t>(rx2, img->Width() - 1)), y2 = int(std::min<int64_t>(ry2, img->Height() - 1));
  if (x2 < x1 || y2 < y1) return;
  const bool circle = CursorOutlineShape() == vxcsCircle;
  const double cx = (double(X) + rx2) / 2, cy = (double(Y) + ry2) / 2;
  // The ellipse inscribed in the pixels of the box: its edge runs along the
  // outer edges of the first and last pixels.
  const double rx = (rx2 - X + 1) / 2.0, ry = (ry2 - Y + 1) / 2.0;
  TVXBitmap* alpha = img->AlphaChannel();
  for (int y = y1; y <= y2; ++y) {
    uint8_t* ar = alpha->ScanLine(y);
    for (int x = x1; x <= x2; ++x) {
      if (circle) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy > 1) continue;
      }
      const TRGB p = img->Pixels(x, y);
      const TChroma c = ChromaOf(p.r, p.g, p.b);
      const double d = std::sqrt(((c.cb - key.cb) * (c.cb - key.cb) + (c.cr - key.cr) * (c.cr - key.cr)) / 2);
      if (d > T / 3) continue;
      // A grey key wants grey pixels; a coloured key wants pixels at least as
      // saturated as the limit.
      if (key.sat <= 20 ? S < c.sat : c.sat < S) continue;
      ar[x] = a;
    }
  }
  if (fFeathering > 0) {
    // Feather the grown rectangle only: the rest of the image keeps its edges.
    const int f = fFeathering;
    const TRect r{int(std::max<int64_t>(int64_t(X) - f, 0)), int(std::max<int64_t>(int64_t(Y) - f, 0)),
                  int(std::min<int64_t>(rx2 + f + 1, img->Width())), int(std::min<int64_t>(ry2 + f + 1, img->Height()))};
    if (!r.IsEmpty()) {
      TVXBitmap part(alpha, TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1});
      part.FeatherAlphaEdges(f, false);
      part.CopyRectTo(alpha, 0, 0, r.Left, r.Top, part.Width(), part.Height(), false);
    }
  }
  alpha->SetFull(false);
}

// ---------------------------------------------------------------- preview

std::unique_ptr<TVXBitmap> TVXCursorToolInteraction::GetBrushPreview(
    int Width, int Height, TVXBrushFill aFill, TVXCursorShape aShape, TColor aColor1, TColor aColor2,
    TVXGDIPlusGradient aGradient, double aRotate, const TVXBitmap* aImage, int aFeathering, double aSprayDensity,
    int aTextureAlphaMin, int aTextureAlphaMax) {
  if (aFeathering == -1) aFeathering = fFeathering;
  if (aSprayDensity == -1) aSprayDensity = fBrushSprayDensity;
  if (aTextureAlphaMin == -1) aTextureAlphaMin = fBrushTextureAlphaMin;
  if (aTextureAlphaMax == -1) aTextureAlphaMax = fBrushTextureAlphaMax;
  if (!std::isfinite(aRotate) || std::isnan(aSprayDensity)) throw EVXException("Invalid brush preview setting");
  Width = std::clamp(Width, 1, 2 * VXMaxBrushSize);
  Height = std::clamp(Height, 1, 2 * VXMaxBrushSize);
  aFeathering = std::clamp(aFeathering, 0, 1000);
  aTextureAlphaMin = std::clamp(aTextureAlphaMin, 0, 255);
  aTextureAlphaMax = std::clamp(aTextureAlphaMax, 0, 255);
  const bool aa = aShape == vxcsRoundRect || fBrushAntiAlias;
  const bool brush = IsBrushTool();
  const double op = CurrentOpacity();
  std::unique_ptr<TVXBitmap> r;
  auto blank = [&] {
    auto b = std::make_unique<TVXBitmap>();
    if (!b->Allocate(Width, Height, clWhite, 0)) throw EVXException("Cannot allocate the brush preview");
    return b;
  };
  if (brush && aFill == vxbfImage && aImage && !aImage->IsEmpty()) {
    r = std::make_unique<TVXBitmap>(aImage);
    if (r->PixelFormat() != vx24RGB) r->SetPixelFormat(vx24RGB);
    r->AlphaChannel();
    r->Rotate(aRotate, vxrBicubic, clWhite);
    if (!fBrushImageSizeLocked)
      r->Resize(std::clamp(Width, 1, aImage->Width()), std::clamp(Height, 1, aImage->Height()), 0, 0, vxhCenter,
                vxvCenter);
    if (aShape == vxcsCircle) VXCutEllipseCorners(*r);
  } else if (brush && (aFill == vxbfSolid || aFill == vxbfGradient)) {
    r = VXBuildShapeTip(Width, Height, aShape, op, aa, aRotate, aGradient, aColor1,
                        aFill == vxbfSolid ? aColor1 : aColor2);
  } else if (brush && (aFill == vxbfSpray || aFill == vxbfTexturedSpray)) {
    r = blank();
    const uint8_t lo = uint8_t(Round(aTextureAlphaMin * Extended(op)));
    const uint8_t hi = uint8_t(Round(aTextureAlphaMax * Extended(op)));
    // Denser than one dab, so that the preview shows the build-up of several.
    VXSpray(*r, 0, 0, Width, Height, aShape, aColor1, aSprayDensity * (std::min(Width, Height) / 3),
            aFill == vxbfTexturedSpray, OpacityByte(op), lo, hi);
  } else if (brush && (aFill == vxbfTextured || aFill == vxbfCenteredTexture)) {
    r = blank();
    VXTexture(*r, 0, 0, Width, Height, aShape, aColor1, aFill == vxbfCenteredTexture,
              int(Round(op * Extended(aTextureAlphaMin))), int(Round(op * Extended(aTextureAlphaMax))));
  } else {
    const TColor c = brush && (aFill == vxbfEraser || aFill == vxbfSmartEraser) ? 0xFFFFFF : 0x6E6E6E;
    r = VXBuildShapeTip(Width, Height, aShape, 1.0, aa, aRotate, aGradient, c, c);
  }
  r->FeatherAlphaEdges(aFeathering, false);
  return r;
}

std::unique_ptr<TVXBitmap> TVXCursorToolInteraction::GetBrushPreview() {
  int w = fBrushSize.X, h = fBrushSize.Y;
  // An empty image has no size to lend: the preview keeps the brush's.
  if (fBrushFill == vxbfImage && fBrushImageSizeLocked && fBrushImage && !fBrushImage->IsEmpty()) {
    w = fBrushImage->Width();
    h = fBrushImage->Height();
  }
  return GetBrushPreview(w, h, fBrushFill, CursorOutlineShape(), fBrushColor, fBrushColor2, fBrushGradient,
                         fBrushRotate, fBrushImage.get(), fFeathering, fBrushSprayDensity, fBrushTextureAlphaMin,
                         fBrushTextureAlphaMax);
}

std::unique_ptr<TVXBitmap> TVXCursorToolInteraction::CursorPreview(int Width, int Height) {
  return GetBrushPreview(Width, Height, fBrushFill, CursorOutlineShape(), fBrushColor, fBrushColor2, fBrushGradient,
                         fBrushRotate, fBrushImage.get(), fFeathering, fBrushSprayDensity, fBrushTextureAlphaMin,
                         fBrushTextureAlphaMax);
}

}  // namespace vexilo
