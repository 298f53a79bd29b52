#include "gdi/vx_gdi_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/vx_settings.h"

namespace vexilo {

namespace {

// Shapes and lines are drawn as if their coordinates stopped at +-kFar:
// every sum of two of them, or of one and a pen width, stays in int, and
// no target is that large, so what is visible only changes for shapes of
// more than half a billion pixels. Pens are at most kMaxPenWidth wide.
constexpr int kFar = 1 << 29;
constexpr int kMaxPenWidth = 1 << 12;
int Near(int v) { return std::clamp(v, -kFar, kFar); }
int PenWidthOf(int w) { return std::clamp(w, 1, kMaxPenWidth); }

// A binary raster operation: (mode - 1) is the truth table of the result over
// (pen, destination), bit index = pen * 2 + destination.
uint8_t Rop2(TVXRasterMode mode, uint8_t p, uint8_t d) {
  const unsigned t = static_cast<unsigned>(mode) - 1u;
  unsigned r = 0;
  if (t & 1u) r |= ~p & ~d;
  if (t & 2u) r |= ~p & d;
  if (t & 4u) r |= p & ~d;
  if (t & 8u) r |= p & d;
  return static_cast<uint8_t>(r);
}

// Dash patterns of the cosmetic pens: lengths of on, off, on, off, ...
struct TDashPattern {
  int count;
  int lengths[6];
};
const TDashPattern* DashPattern(TVXPenStyle s) {
  static const TDashPattern dash{2, {18, 6}};
  static const TDashPattern dot{2, {3, 3}};
  static const TDashPattern dashDot{4, {9, 6, 3, 6}};
  static const TDashPattern dashDotDot{6, {9, 3, 3, 3, 3, 3}};
  switch (s) {
    case psDash:
      return &dash;
    case psDot:
      return &dot;
    case psDashDot:
      return &dashDot;
    case psDashDotDot:
      return &dashDotDot;
    default:
      return nullptr;
  }
}

bool HatchHit(TVXBrushStyle s, int x, int y) {
  const int hx = x & 7, hy = y & 7;
  const bool horiz = hy == 7;
  const bool vert = hx == 7;
  const bool fdiag = ((x - y) & 7) == 0;
  const bool bdiag = ((x + y) & 7) == 7;
  switch (s) {
    case bsHorizontal:
      return horiz;
    case bsVertical:
      return vert;
    case bsFDiagonal:
      return fdiag;
    case bsBDiagonal:
      return bdiag;
    case bsCross:
      return horiz || vert;
    case bsDiagCross:
      return fdiag || bdiag;
    default:
      return true;
  }
}

// The span of pixels of row y whose centres lie in a rounded rectangle (box
// [L, R) x [T, B), corner radii rx, ry; radii of half the box give an
// ellipse). Computed in doubled coordinates around the centre so the result is
// exactly symmetric. Returns false when the row misses the shape.
bool RoundShapeSpan(int y, int L, int T, int R, int B, double rx, double ry, int& xlo, int& xhi) {
  const int W = R - L, H = B - T;
  if (W <= 0 || H <= 0) return false;
  const int64_t py2 = 2 * int64_t(y) + 1 - (int64_t(T) + B);
  if (std::abs(py2) > H) return false;
  rx = std::min(rx, W / 2.0);
  ry = std::min(ry, H / 2.0);
  double half2;  // doubled half-width of the span
  if (rx <= 0 || ry <= 0) {
    half2 = W;
  } else {
    const double dy = std::max(0.0, std::abs(py2) / 2.0 - (H / 2.0 - ry)) / ry;
    if (dy > 1.0) return false;
    const double ex = rx * std::sqrt(1.0 - dy * dy);
    half2 = W - 2.0 * rx + 2.0 * ex;
  }
  xlo = static_cast<int>(std::ceil((double(L) + R - half2 - 1) / 2.0));
  xhi = static_cast<int>(std::floor((double(L) + R + half2 - 1) / 2.0));
  return xlo <= xhi;
}

}  // namespace

void VXGDIColorBytes(TColor c, TVXGDIPixelKind kind, uint8_t out[3]) {
  const TColor rgb = ColorToRGB(c);
  const uint8_t r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  if (kind == gpk24BGR) {
    out[0] = b;
    out[1] = g;
    out[2] = r;
  } else {
    const auto& s = VXGlobalSettings();
    int gray = (r * s.RedToGrayCoef + g * s.GreenToGrayCoef + b * s.BlueToGrayCoef) / 100;
    out[0] = out[1] = out[2] = static_cast<uint8_t>(std::clamp(gray, 0, 255));
  }
}

// ---- target and clip ----

void TVXGDICanvas::SetTarget(const TVXGDITarget& Target) {
  fTarget = Target;
  ResetClip();
}

void TVXGDICanvas::ResetClip() {
  fClip = fTarget.Valid() ? TRect{0, 0, fTarget.Width, fTarget.Height} : TRect{};
}

void TVXGDICanvas::SetClipRect(const TRect& r) {
  ResetClip();
  IntersectClipRect(r);
}

void TVXGDICanvas::IntersectClipRect(const TRect& r) {
  TRect c;
  IntersectRect(c, fClip, r);
  fClip = c;
}

// ---- pixel primitives ----

void TVXGDICanvas::PrepareRop() {
  uint8_t p[3];
  VXGDIColorBytes(Pen.Color, fTarget.Kind, p);
  for (int c = 0; c < 3; ++c)
    for (int d = 0; d < 256; ++d) fRop[c][d] = Rop2(Pen.Mode, p[c], static_cast<uint8_t>(d));
}

void TVXGDICanvas::ApplyPenSpan(int y, int x1, int x2) {
  if (y < fClip.Top || y >= fClip.Bottom) return;
  x1 = std::max(x1, fClip.Left);
  x2 = std::min(x2, fClip.Right);
  if (x1 >= x2) return;
  uint8_t* p = fTarget.Row(y);
  if (fTarget.Kind == gpk24BGR) {
    p += 3 * x1;
    for (int x = x1; x < x2; ++x, p += 3) {
      p[0] = fRop[0][p[0]];
      p[1] = fRop[1][p[1]];
      p[2] = fRop[2][p[2]];
    }
  } else {
    p += x1;
    for (int x = x1; x < x2; ++x, ++p) *p = fRop[0][*p];
  }
}

void TVXGDICanvas::ApplyPenPixel(int x, int y) { ApplyPenSpan(y, x, x + 1); }

void TVXGDICanvas::FillBrushSpan(int y, int x1, int x2) {
  if (y < fClip.Top || y >= fClip.Bottom) return;
  x1 = std::max(x1, fClip.Left);
  x2 = std::min(x2, fClip.Right);
  if (x1 >= x2) return;
  const int bpp = fTarget.BytesPerPixel();
  uint8_t* p = fTarget.Row(y) + bpp * x1;
  const bool hatch = Brush.Style != bsSolid;
  const bool opaqueGaps = Brush.HatchBackground != clNone;
  for (int x = x1; x < x2; ++x, p += bpp) {
    const uint8_t* src = fBrushBytes;
    if (hatch && !HatchHit(Brush.Style, x, y)) {
      if (!opaqueGaps) continue;
      src = fHatchBackBytes;
    }
    std::memcpy(p, src, static_cast<size_t>(bpp));
  }
}

// ---- filled shapes ----

void TVXGDICanvas::FillRect(const TRect& r) {
  if (!fTarget.Valid() || !BrushVisible()) return;
  VXGDIColorBytes(Brush.Color, fTarget.Kind, fBrushBytes);
  VXGDIColorBytes(Brush.HatchBackground, fTarget.Kind, fHatchBackBytes);
  TRect c;
  if (!IntersectRect(c, r, fClip)) return;
  for (int y = c.Top; y < c.Bottom; ++y) FillBrushSpan(y, c.Left, c.Right);
}

void TVXGDICanvas::FrameRect(const TRect& r) {
  if (!fTarget.Valid() || !BrushVisible() || r.IsEmpty()) return;
  VXGDIColorBytes(Brush.Color, fTarget.Kind, fBrushBytes);
  VXGDIColorBytes(Brush.HatchBackground, fTarget.Kind, fHatchBackBytes);
  FillBrushSpan(r.Top, r.Left, r.Right);
  if (r.Bottom - 1 > r.Top) FillBrushSpan(r.Bottom - 1, r.Left, r.Right);
  // Only the rows inside the clip: a caller's rectangle may be any height.
  for (int y = std::max(r.Top + 1, fClip.Top); y < std::min(r.Bottom - 1, fClip.Bottom); ++y) {
    FillBrushSpan(y, r.Left, r.Left + 1);
    if (r.Right - 1 > r.Left) FillBrushSpan(y, r.Right - 1, r.Right);
  }
}

void TVXGDICanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!fTarget.Valid()) return;
  x1 = Near(x1), y1 = Near(y1), x2 = Near(x2), y2 = Near(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (PenVisible() && Pen.Width <= 1 && DashPattern(Pen.Style) != nullptr) {
    // A styled outline: the closed path of the frame, every pixel once.
    if (BrushVisible() && x2 - x1 > 2 && y2 - y1 > 2) FillRect(TRect{x1 + 1, y1 + 1, x2 - 1, y2 - 1});
    if (x2 - x1 < 1 || y2 - y1 < 1) return;
    std::vector<TPoint> path;
    const TPoint corners[5] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
    for (int i = 0; i < 4; ++i) LinePixels(corners[i].X, corners[i].Y, corners[i + 1].X, corners[i + 1].Y, path);
    if (path.empty()) path.push_back(TPoint{x1, y1});
    DrawPolyPixels(path);
    return;
  }
  DrawRoundShape(x1, y1, x2, y2, 0, 0);
}

void TVXGDICanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (!fTarget.Valid()) return;
  x1 = Near(x1), y1 = Near(y1), x2 = Near(x2), y2 = Near(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  DrawRoundShape(x1, y1, x2, y2, (x2 - x1) / 2.0, (y2 - y1) / 2.0);
}

void TVXGDICanvas::RoundRect(int x1, int y1, int x2, int y2, int X3, int Y3) {
  if (!fTarget.Valid()) return;
  x1 = Near(x1), y1 = Near(y1), x2 = Near(x2), y2 = Near(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  DrawRoundShape(x1, y1, x2, y2, std::clamp(X3, 0, kFar) / 2.0, std::clamp(Y3, 0, kFar) / 2.0);
}

void TVXGDICanvas::DrawRoundShape(int x1, int y1, int x2, int y2, double rx, double ry) {
  const bool pen = PenVisible();
  const bool brush = BrushVisible();
  if (!pen && !brush) return;
  if (pen) PrepareRop();
  VXGDIColorBytes(Brush.Color, fTarget.Kind, fBrushBytes);
  VXGDIColorBytes(Brush.HatchBackground, fTarget.Kind, fHatchBackBytes);

  // The pen runs along the edge of the box; a wide pen is centred on it,
  // except psInsideFrame, which keeps it inside.
  const int w = PenWidthOf(Pen.Width);
  const int out = (pen && Pen.Style != psInsideFrame) ? (w - 1) / 2 : 0;
  const int outR = (pen && Pen.Style != psInsideFrame) ? (w - 1) - out : 0;
  const int L = x1 - out, T = y1 - out, R = x2 + outR, B = y2 + outR;
  const double orx = rx > 0 ? rx + (out + outR) / 2.0 : 0, ory = ry > 0 ? ry + (out + outR) / 2.0 : 0;
  const int thick = pen ? w : 0;
  const int iL = L + thick, iT = T + thick, iR = R - thick, iB = B - thick;
  const double irx = rx > 0 ? std::max(0.0, orx - thick) : 0, iry = ry > 0 ? std::max(0.0, ory - thick) : 0;
  // An inner ellipse must stay an ellipse even where the radii fall to zero.
  const bool ellipse = rx > 0 && rx * 2 >= x2 - x1 && ry * 2 >= y2 - y1;
  const double irx2 = ellipse ? (iR - iL) / 2.0 : irx, iry2 = ellipse ? (iB - iT) / 2.0 : iry;

  const int yFrom = std::max(T, fClip.Top), yTo = std::min(B, fClip.Bottom);
  for (int y = yFrom; y < yTo; ++y) {
    int olo, ohi;
    if (!RoundShapeSpan(y, L, T, R, B, orx, ory, olo, ohi)) continue;
    int ilo = 0, ihi = -1;
    const bool inner = RoundShapeSpan(y, iL, iT, iR, iB, irx2, iry2, ilo, ihi);
    if (!pen) {
      FillBrushSpan(y, olo, ohi + 1);
      continue;
    }
    if (!inner) {
      ApplyPenSpan(y, olo, ohi + 1);
      continue;
    }
    ApplyPenSpan(y, olo, ilo);
    ApplyPenSpan(y, ihi + 1, ohi + 1);
    if (brush) FillBrushSpan(y, ilo, ihi + 1);
  }
}

// ---- lines ----

void TVXGDICanvas::LinePixels(int x1, int y1, int x2, int y2, std::vector<TPoint>& out) const {
  x1 = Near(x1), y1 = Near(y1), x2 = Near(x2), y2 = Near(y2);
  bool withEnd = false;
  // A long line is cut to the clip, widened by the widest pen, first: its
  // pixels outside are never drawn, and walking them would cost time and
  // memory by the caller's numbers. (Shorter lines keep every pixel, so a
  // dash pattern keeps its phase.)
  constexpr int64_t kWalk = 1 << 16;
  if (std::abs(int64_t(x2) - x1) > kWalk || std::abs(int64_t(y2) - y1) > kWalk) {
    const double m = kMaxPenWidth + 2;
    const double bx0 = fClip.Left - m, bx1 = fClip.Right + m, by0 = fClip.Top - m, by1 = fClip.Bottom + m;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    double t0 = 0, t1 = 1;
    auto edge = [&](double p, double q) {  // Liang-Barsky: keep p * t <= q
      if (p == 0) return q >= 0;
      const double t = q / p;
      if (p < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
      return true;
    };
    if (!edge(-dx, x1 - bx0) || !edge(dx, bx1 - x1) || !edge(-dy, y1 - by0) || !edge(dy, by1 - y1)) return;
    const int cx1 = int(std::lround(x1 + t0 * dx)), cy1 = int(std::lround(y1 + t0 * dy));
    const int cx2 = int(std::lround(x1 + t1 * dx)), cy2 = int(std::lround(y1 + t1 * dy));
    withEnd = t1 < 1;  // the cut end is a pixel of the line, the real end is not
    x1 = cx1, y1 = cy1, x2 = cx2, y2 = cy2;
  }
  // Bresenham; the end point is left out.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    out.push_back(TPoint{x, y});
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  if (withEnd) out.push_back(TPoint{x2, y2});
}

void TVXGDICanvas::DrawPolyPixels(const std::vector<TPoint>& path) {
  if (path.empty() || !PenVisible()) return;
  PrepareRop();
  const int w = PenWidthOf(Pen.Width);
  if (w == 1) {
    const TDashPattern* dash = DashPattern(Pen.Style);
    int seg = 0, left = dash ? dash->lengths[0] : 0;
    for (const TPoint& p : path) {
      if (dash == nullptr || seg % 2 == 0) ApplyPenPixel(p.X, p.Y);
      if (dash != nullptr && --left == 0) {
        seg = (seg + 1) % dash->count;
        left = dash->lengths[seg];
      }
    }
    return;
  }
  // A wide pen: a square of w x w around every path pixel, each covered pixel
  // painted once.
  const int lo = -(w - 1) / 2, hi = lo + w;  // [lo, hi)
  int minX = path[0].X, maxX = minX, minY = path[0].Y, maxY = minY;
  for (const TPoint& p : path) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  TRect box{minX + lo, minY + lo, maxX + hi, maxY + hi};
  TRect c;
  if (!IntersectRect(c, box, fClip)) return;
  const int bw = c.Width();
  std::vector<uint8_t> mask(static_cast<size_t>(bw) * static_cast<size_t>(c.Height()), 0);
  for (const TPoint& p : path)
    for (int y = std::max(p.Y + lo, c.Top); y < std::min(p.Y + hi, c.Bottom); ++y)
      for (int x = std::max(p.X + lo, c.Left); x < std::min(p.X + hi, c.Right); ++x)
        mask[static_cast<size_t>(y - c.Top) * bw + (x - c.Left)] = 1;
  for (int y = c.Top; y < c.Bottom; ++y) {
    const uint8_t* m = &mask[static_cast<size_t>(y - c.Top) * bw];
    int x = 0;
    while (x < bw) {
      if (!m[x]) {
        ++x;
        continue;
      }
      int e = x;
      while (e < bw && m[e]) ++e;
      ApplyPenSpan(y, c.Left + x, c.Left + e);
      x = e;
    }
  }
}

void TVXGDICanvas::LineTo(int x, int y) {
  if (fTarget.Valid()) {
    std::vector<TPoint> path;
    LinePixels(fPenPos.X, fPenPos.Y, x, y, path);
    DrawPolyPixels(path);
  }
  fPenPos = TPoint{x, y};
}

void TVXGDICanvas::Polyline(const TPoint* Points, size_t Count) {
  if (!fTarget.Valid() || Points == nullptr || Count < 2) return;
  std::vector<TPoint> path;
  for (size_t i = 0; i + 1 < Count; ++i)
    LinePixels(Points[i].X, Points[i].Y, Points[i + 1].X, Points[i + 1].Y, path);
  DrawPolyPixels(path);
}

// ---- pixels ----

TColor TVXGDICanvas::Pixels(int x, int y) const {
  if (!fTarget.Valid() || x < 0 || y < 0 || x >= fTarget.Width || y >= fTarget.Height) return clNone;
  const uint8_t* p = fTarget.Row(y);
  if (fTarget.Kind == gpk24BGR) {
    p += 3 * x;
    return RGBToColor(p[2], p[1], p[0]);
  }
  return RGBToColor(p[x], p[x], p[x]);
}

void TVXGDICanvas::SetPixels(int x, int y, TColor c) {
  if (!fTarget.Valid() || !PtInRect(fClip, TPoint{x, y})) return;
  uint8_t b[3];
  VXGDIColorBytes(c, fTarget.Kind, b);
  const int bpp = fTarget.BytesPerPixel();
  std::memcpy(fTarget.Row(y) + bpp * x, b, static_cast<size_t>(bpp));
}

// ---- block copies ----

void TVXGDICanvas::CopyFrom(int dx, int dy, int w, int h, const TVXGDITarget& Source, int sx, int sy) {
  if (!fTarget.Valid() || !Source.Valid() || w <= 0 || h <= 0) return;
  // Clip the destination to the clip, the source to its rows, and keep the
  // two rectangles in step; in 64 bits, since the caller's corners and sizes
  // may lie anywhere in the int range.
  auto edge = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  TRect dc;
  if (!IntersectRect(dc, TRect{dx, dy, edge(int64_t(dx) + w), edge(int64_t(dy) + h)}, fClip)) return;
  const int64_t sx0 = int64_t(sx) + dc.Left - dx, sy0 = int64_t(sy) + dc.Top - dy;
  const int64_t sl = std::max<int64_t>(sx0, 0), stop = std::max<int64_t>(sy0, 0);
  const int64_t sr = std::min<int64_t>(sx0 + dc.Width(), Source.Width);
  const int64_t sb = std::min<int64_t>(sy0 + dc.Height(), Source.Height);
  if (sl >= sr || stop >= sb) return;
  // Every value now lies inside one of the two targets.
  const TRect sc{int(sl), int(stop), int(sr), int(sb)};
  dc.Left += int(sl - sx0);
  dc.Top += int(stop - sy0);
  const int cw = sc.Width(), ch = sc.Height();

  if (Source.Kind == fTarget.Kind) {
    const int bpp = fTarget.BytesPerPixel();
    const size_t bytes = static_cast<size_t>(cw) * bpp;
    // Rows may overlap when copying within the same rows: copy the rows at
    // the higher addresses first when the destination lies above the source
    // in memory (whichever way the rows run).
    const bool lastFirst = (Source.Row(sc.Top) < fTarget.Row(dc.Top)) == (fTarget.Stride > 0);
    for (int i = 0; i < ch; ++i) {
      const int r = lastFirst ? ch - 1 - i : i;
      std::memmove(fTarget.Row(dc.Top + r) + bpp * dc.Left, Source.Row(sc.Top + r) + bpp * sc.Left, bytes);
    }
    return;
  }
  const auto& st = VXGlobalSettings();
  for (int r = 0; r < ch; ++r) {
    const uint8_t* s8 = Source.Row(sc.Top + r);
    uint8_t* d8 = fTarget.Row(dc.Top + r);
    if (Source.Kind == gpk8Gray) {  // gray to colour
      s8 += sc.Left;
      d8 += 3 * dc.Left;
      for (int x = 0; x < cw; ++x, ++s8, d8 += 3) d8[0] = d8[1] = d8[2] = *s8;
    } else {  // colour to gray
      s8 += 3 * sc.Left;
      d8 += dc.Left;
      for (int x = 0; x < cw; ++x, s8 += 3, ++d8) {
        const int g = (s8[2] * st.RedToGrayCoef + s8[1] * st.GreenToGrayCoef + s8[0] * st.BlueToGrayCoef) / 100;
        *d8 = static_cast<uint8_t>(std::clamp(g, 0, 255));
      }
    }
  }
}

void TVXGDICanvas::StretchFrom(const TRect& Dst, const TVXGDITarget& Source, const TRect& Src) {
  if (!fTarget.Valid() || !Source.Valid() || Dst.IsEmpty() || Src.IsEmpty()) return;
  // Sizes in 64 bits: a caller's rectangle may span the whole int range.
  const int64_t dw = int64_t(Dst.Right) - Dst.Left, dh = int64_t(Dst.Bottom) - Dst.Top;
  const int64_t sw = int64_t(Src.Right) - Src.Left, sh = int64_t(Src.Bottom) - Src.Top;
  TRect dc;
  if (!IntersectRect(dc, Dst, fClip)) return;
  if (dw == sw && dh == sh) {
    const int64_t sx = int64_t(Src.Left) + (dc.Left - int64_t(Dst.Left));
    const int64_t sy = int64_t(Src.Top) + (dc.Top - int64_t(Dst.Top));
    if (sx < 0 || sy < 0 || sx >= Source.Width || sy >= Source.Height) {
      // Starts outside the source: only the part that reaches into it is copied.
      const int64_t skipX = std::max<int64_t>(0, -sx), skipY = std::max<int64_t>(0, -sy);
      if (sx >= Source.Width || sy >= Source.Height || skipX >= dc.Width() || skipY >= dc.Height()) return;
      CopyFrom(int(dc.Left + skipX), int(dc.Top + skipY), int(dc.Width() - skipX), int(dc.Height() - skipY), Source,
               int(sx + skipX), int(sy + skipY));
      return;
    }
    CopyFrom(dc.Left, dc.Top, dc.Width(), dc.Height(), Source, int(sx), int(sy));
    return;
  }
  const int bpp = fTarget.BytesPerPixel();
  // The source column of every destination column, computed once; exact in
  // 128 bits, where a product of two 32-bit spans fits.
  auto scale = [](int64_t d, int64_t s, int64_t len) { return int64_t(__int128(d) * s / len); };
  std::vector<int64_t> cols(static_cast<size_t>(dc.Width()));
  for (int x = dc.Left; x < dc.Right; ++x)
    cols[size_t(x - dc.Left)] = Src.Left + scale(int64_t(x) - Dst.Left, sw, dw);
  uint8_t px[3];
  const TVXGDIPixelKind sk = Source.Kind;
  for (int y = dc.Top; y < dc.Bottom; ++y) {
    const int64_t syy = Src.Top + scale(int64_t(y) - Dst.Top, sh, dh);
    uint8_t* d8 = fTarget.Row(y) + bpp * dc.Left;
    const bool rowIn = syy >= 0 && syy < Source.Height;
    const uint8_t* srow = rowIn ? Source.Row(int(syy)) : nullptr;
    for (int i = 0; i < dc.Width(); ++i, d8 += bpp) {
      const int64_t sxx = cols[static_cast<size_t>(i)];
      if (!rowIn || sxx < 0 || sxx >= Source.Width) continue;  // outside the source: left alone
      if (sk == gpk24BGR) {
        const uint8_t* s8 = srow + 3 * sxx;
        VXGDIColorBytes(RGBToColor(s8[2], s8[1], s8[0]), fTarget.Kind, px);
      } else {
        px[0] = px[1] = px[2] = srow[sxx];
      }
      std::memcpy(d8, px, static_cast<size_t>(bpp));
    }
  }
}

}  // namespace vexilo
