/*
 * Draws rectangles, ellipses and rounded rectangles onto a 24- or 32-bit bitmap, with coverage
 * rasterised by cairo and blending done here. The pen and brush hold style, colour and gradient;
 * each setter that changes a value bumps a counter through Rebuild. DrawShape turns the brush into
 * a fill paint and the pen into a stroke paint, then PaintShape clamps the shape's padded box to
 * the image and walks it in tiles. For each tile, RasteriseTile writes a coverage mask into fMask,
 * fMaskRect and fMaskStride, and CompositeTile then blends the paint into the bitmap by that
 * coverage, so the two must run in this order. A process-wide count under a mutex tracks live
 * canvases, and DrawCanvasShape configures pen and brush for one shape and restores only the
 * smoothing mode.
 */
#include "image/vx_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "base/vx_exception.h"
#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"

namespace vexilo {

namespace {

EVXException CreationError(int Code) {
  return EVXException("Error creating GDI+ object (#" + std::to_string(Code) + ")");
}

// The rasteriser is started by the first canvas of the process and kept while
// any canvas lives; canvases come and go on any thread, so the count is locked.
std::mutex gEngineLock;
// The number of live canvases, changed only under gEngineLock.
int gEngineUsers = 0;

// The version check runs only for the first user. A throw leaves the count unchanged, so no
// ReleaseEngine is owed.
void AcquireEngine() {
  std::lock_guard<std::mutex> lock(gEngineLock);
  // cairo needs no start-up call, but one older than the A8 coverage
  // rendering we rely on is as good as absent.
  if (gEngineUsers == 0 && cairo_version() < CAIRO_VERSION_ENCODE(1, 12, 0)) throw CreationError(21001);
  ++gEngineUsers;
}

void ReleaseEngine() {
  std::lock_guard<std::mutex> lock(gEngineLock);
  // The guard keeps the count from going below zero.
  if (gEngineUsers > 0) --gEngineUsers;
}

// x * y / 255, rounded, for bytes.
inline int Mul255(int x, int y) {
  // Example: Mul255(255, 255) gives t = 65153, then (65153 + 254) >> 8 = 255; Mul255(128, 255)
  // gives 128.
  const int t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// cairo keeps coordinates in 24.8 fixed point; shapes are placed relative to
// the tile being rasterised and kept well inside that range.
constexpr double kCoordLimit = 4194304.0;  // 2^22
double ClampCoord(double v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

// The mask is rasterised in tiles: cairo's surfaces stop at 32767 pixels a
// side, and a shape over a huge image should not need a mask of its size.
constexpr int kTileW = 2048;
// One mask therefore holds at most 2048 * 256 coverage bytes.
constexpr int kTileH = 256;

void CheckFinite(double v) {
  if (std::isnan(v)) throw EVXException("Invalid coordinates");
}

// The point of the ellipse (cx, cy, rx, ry) at the angle in degrees
// (clockwise from the x axis, y down).
void ArcTo(cairo_t* cr, double x, double y, double w, double h, double StartDeg) {
  // Adds the quarter arc from StartDeg to StartDeg + 90 of the ellipse inscribed in box (x, y, w,
  // h). cairo_arc draws a line from the current point to the arc's start, so successive calls
  // chain into one outline.
  const double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
  const double a0 = StartDeg * M_PI / 180.0, a1 = (StartDeg + 90) * M_PI / 180.0;
  if (rx <= 0 || ry <= 0) {
    // A corner of no size is the corner point itself.
    cairo_line_to(cr, cx, cy);
    return;
  }
  // The path is kept in device space, so restoring the matrix undoes the scale for later calls
  // without changing the arc already added.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
}

}  // namespace

int VXCanvasEngineUsers() {
  std::lock_guard<std::mutex> lock(gEngineLock);
  // A snapshot; another thread may change the count as soon as the lock is released.
  return gEngineUsers;
}

TVXCanvasColor VXCanvasColor(TColor Color, int Transparency) {
  TVXCanvasColor c;
  // clNone gives a default-constructed colour.
  if (Color == clNone) return c;
  const TColor rgb = ColorToRGB(Color);
  c.r = GetRValue(rgb);
  c.g = GetGValue(rgb);
  c.b = GetBValue(rgb);
  // Transparency is used directly as the alpha byte: 0 is invisible and 255 is opaque.
  c.a = uint8_t(std::clamp(Transparency, 0, 255));
  return c;
}

// ---------------------------------------------------------------- TVXPen

void TVXPen::SetColor(TColor Value) {
  // Like every setter here, this returns early when nothing changes, so Rebuild's counter moves
  // only on real changes.
  if (Value == fColor) return;
  fColor = Value;
  Rebuild();
}

void TVXPen::SetTransparency(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == fTransparency) return;
  fTransparency = Value;
  Rebuild();
}

void TVXPen::SetWidth(float Value) {
  if (std::isnan(Value)) throw EVXException("Invalid pen width");
  // Only NaN is rejected; any other value is clamped into 0..65535.
  Value = std::clamp(Value, 0.0f, 65535.0f);
  if (Value == fWidth) return;
  fWidth = Value;
  Rebuild();
}

void TVXPen::SetStyle(TVXPenStyle Value) {
  if (Value == fStyle && Value == psSolid) return;
  fStyle = Value;
  switch (Value) {
    // Dash lengths are in units of pen width, and RasteriseTile multiplies them by at least 1.
    case psDash: fDashes = {5, 5}; break;
    case psDot: fDashes = {1, 1}; break;
    case psDashDot: fDashes = {3, 1, 1, 1}; break;
    case psDashDotDot: fDashes = {3, 1, 1, 1, 1, 1}; break;
    default: fDashes.clear(); break;
  }
  Rebuild();
}

void TVXPen::SetLineJoin(TVXCanvasPenLineJoin Value) {
  if (Value == fLineJoin) return;
  fLineJoin = Value;
  Rebuild();
}

void TVXPen::SetLineStartCap(TVXCanvasPenLineCap Value) {
  if (Value == fLineStartCap) return;
  fLineStartCap = Value;
  Rebuild();
}

void TVXPen::SetLineEndCap(TVXCanvasPenLineCap Value) {
  if (Value == fLineEndCap) return;
  fLineEndCap = Value;
  Rebuild();
}

// Only a counter is incremented here; nothing is rebuilt in this code.
void TVXPen::Rebuild() { ++fHandle; }

TVXCanvasColor TVXPen::DrawColor() const {
  // psClear keeps the colour but forces alpha 0, which makes PaintShape skip the stroke under
  // source-over.
  return VXCanvasColor(fColor, fStyle == psClear ? 0 : fTransparency);
}

// ---------------------------------------------------------------- TVXBrush

void TVXBrush::SetColor(TColor Value) {
  if (Value == fColor) return;
  fColor = Value;
  Rebuild();
}

void TVXBrush::SetBackColor(TColor Value) {
  if (Value == fBackColor) return;
  fBackColor = Value;
  Rebuild();
}

void TVXBrush::SetTransparency(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == fTransparency) return;
  fTransparency = Value;
  Rebuild();
}

void TVXBrush::SetBackTransparency(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == fBackTransparency) return;
  fBackTransparency = Value;
  Rebuild();
}

void TVXBrush::SetStyle(TVXBrushStyle Value) {
  if (Value == fStyle) return;
  fStyle = Value;
  Rebuild();
}

void TVXBrush::SetFillMode(TVXFillMode Value) {
  if (Value == fFillMode) return;
  fFillMode = Value;
  Rebuild();
}

void TVXBrush::SetGradient(TVXGDIPlusGradient Dir, int Width, int Height) {
  SetGradient(Dir, TRect{0, 0, Width, Height});
}

void TVXBrush::SetGradient(TVXGDIPlusGradient Dir, const TRect& Rect) {
  const int64_t L = Rect.Left, T = Rect.Top, R = Rect.Right, B = Rect.Bottom;
  // hw and hh are half the size, and kw and kh are 1.75 times it. Example: a 100 x 40 rectangle at
  // the origin gives hw = 50, hh = 20, kw = 175 and kh = 70.
  const int64_t hw = (R - L) / 2, hh = (B - T) / 2;
  const int64_t kw = Round(Extended(R - L) * 1.75L), kh = Round(Extended(B - T) * 1.75L);
  int64_t p[4];
  auto set = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    p[0] = x1, p[1] = y1, p[2] = x2, p[3] = y2;
  };
  switch (Dir) {
    case gpgVertical: set(L, T, L, B); break;
    // Example: for 0,0,100,40 the points are (0,0) and (50,0). TPaint::At mirrors the gradient, so
    // colour 1 shows at x = 0 and x = 100, and colour 2 at x = 50.
    case gpgHorzCenter: set(L, T, L + hw, T); break;
    case gpgVertCenter: set(L, T, L, T + hh); break;
    case gpgDiagonal: set(L, T, R, B); break;
    case gpgDiagonal2: set(R, T, L, B); break;
    case gpgDiagCenter: set(L, T, L + hw, T + hh); break;
    case gpgDiagCenter2: set(R, T, L + hw, T + hh); break;
    case gpgLeft: set(R - kw, T, R, T); break;
    case gpgRight: set(L, T, L + kw, T); break;
    case gpgTop: set(L, B - kh, L, B); break;
    case gpgBottom: set(L, T, L, T + kh); break;
    case gpgTopLeft: set(R - kw, B - kh, R, B); break;
    case gpgTopRight: set(L + kw, B - kh, L, B); break;
    case gpgBottomLeft: set(R, T, R - kw, T + kh); break;
    case gpgBottomRight: set(L, T, L + kw, T + kh); break;
    // gpgNone also runs left to right. Called on an empty rectangle it gives two equal points,
    // which DrawShape treats as solid.
    default: set(L, T, R, T); break;  // gpgNone, gpgHorizontal
  }
  const TVXGPPointF p1{float(p[0]), float(p[1])}, p2{float(p[2]), float(p[3])};
  // The comparison uses the float points, so rectangles that round to the same points do not
  // trigger a Rebuild.
  if (p1 == fGradPoint1 && p2 == fGradPoint2) return;
  fGradPoint1 = p1;
  fGradPoint2 = p2;
  Rebuild();
}

TVXCanvasColor TVXBrush::FrontColor() const {
  // bsClear forces alpha 0, so the fill is skipped under source-over.
  return VXCanvasColor(fColor, fStyle == bsClear ? 0 : fTransparency);
}

TVXCanvasColor TVXBrush::BackDrawColor() const { return VXCanvasColor(fBackColor, fBackTransparency); }

// ---------------------------------------------------------------- TVXCanvas

TVXCanvas::TVXCanvas(TVXBitmap* Owner, bool AntiAlias, bool UseGDIPlus)
    : fOwner(Owner), fUseGDIPlus(UseGDIPlus && VXGlobalSettings().UseGDIPlus) {
  // The target is checked before acquiring, so a bad bitmap throws without taking a user count.
  // The destructor releases exactly the count taken here.
  CheckTarget();
  AcquireEngine();
  SetSmoothingMode(AntiAlias ? vxsmBestRenderingQuality : vxsmBestPerformance);
}

TVXCanvas::~TVXCanvas() {
  // OnDestroy runs while the canvas is still whole, before the engine count drops.
  if (OnDestroy) OnDestroy(this);
  ReleaseEngine();
}

void TVXCanvas::CheckTarget() const {
  // The bitmap must exist, be non-empty and be 24- or 32-bit; every drawing call checks this again
  // through DrawShape.
  if (!fOwner || fOwner->IsEmpty() ||
      (fOwner->PixelFormat() != vx24RGB && fOwner->PixelFormat() != vx32RGB))
    throw CreationError(21001);
}

void TVXCanvas::SetSmoothingMode(TVXCanvasSmoothingMode Value) {
  if (Value == fSmoothingMode) return;
  fSmoothingMode = Value;
}

bool TVXCanvas::Antialiased() const {
  // Smoothing applies only to non-plain drawing. The flag set in the constructor needs both its
  // argument and the global setting to be on.
  return fUseGDIPlus && (fSmoothingMode == vxsmBestRenderingQuality || fSmoothingMode == vxsmAntialias ||
                         fSmoothingMode == vxsmAntialias8x8);
}

void TVXCanvas::SetCompositingMode(TVXCanvasCompositingMode Mode, TVXCanvasCompositingQuality Quality) {
  fCompositingMode = Mode;
  fCompositingQuality = Quality;
}

void TVXCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  // The corners are normalised, and W is the width minus one because the shape's pixels are
  // centred on whole positions. Example: Rectangle(0,0,10,5) gives W = 9 and H = 4, while X2 = X1
  // + 1 gives W = 0, which is stroked but not filled.
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  TGeometry g{};
  g.Kind = TShape::Rect;
  g.X = X1, g.Y = Y1;
  g.W = double(X2) - X1 - 1;
  g.H = double(Y2) - Y1 - 1;
  DrawShape(g);
}

void TVXCanvas::Ellipse(float X1, float Y1, float X2, float Y2) {
  CheckFinite(X1), CheckFinite(Y1), CheckFinite(X2), CheckFinite(Y2);
  double x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const float pw = fPen.Width();
  // Example: pen width 4 gives an inset of 2, so the box 0..20 becomes 2..18 and W = 15.
  if (pw != 0 && pw != 1) {
    // Keep a wide outline inside the given box.
    const double in = double(Round(pw / 2.0L));
    x1 += in, y1 += in, x2 -= in, y2 -= in;
  }
  TGeometry g{};
  g.Kind = TShape::Ellipse;
  g.X = x1, g.Y = y1, g.W = x2 - x1 - 1, g.H = y2 - y1 - 1;
  DrawShape(g);
}

void TVXCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
  const int64_t W = int64_t(X2) - X1, H = int64_t(Y2) - Y1;
  // The corner size is capped at the box size and then floored at 0, so negative arguments give
  // square corners.
  const int64_t w = std::min<int64_t>(X3, W), h = std::min<int64_t>(Y3, H);
  TGeometry g{};
  g.Kind = TShape::Round;
  g.X = X1, g.Y = Y1;
  g.W = double(W), g.H = double(H);
  g.CornerW = int(std::max<int64_t>(w, 0));
  g.CornerH = int(std::max<int64_t>(h, 0));
  // A corner of exactly 20 draws the three later arcs one pixel wider, from
  // one pixel further in.
  g.CornerW2 = g.CornerW == 20 ? 21 : g.CornerW;
  g.CornerH2 = g.CornerH == 20 ? 21 : g.CornerH;
  g.ArcW = g.CornerW == 20 ? double(W - 1) : double(W);
  g.ArcH = g.CornerH == 20 ? double(H - 1) : double(H);
  DrawShape(g);
}

// The colour of the brush (or pen) at one pixel.
struct TVXCanvas::TPaint {
  // Solid returns Fore everywhere; Hatch picks Fore or Back by pattern; Gradient mixes Fore into
  // Back.
  enum { Solid, Hatch, Gradient } Kind = Solid;
  TVXCanvasColor Fore, Back;
  int HatchStyle = 0;
  double gx = 0, gy = 0, dx = 0, dy = 0, inv = 0;  // gradient: start, direction / |d|^2

  TVXCanvasColor At(int x, int y) const {
    if (Kind == Solid) return Fore;
    if (Kind == Hatch) {
      // 8 x 8 patterns anchored at the image origin.
      const int hx = x & 7, hy = y & 7;
      bool on = false;
      switch (HatchStyle) {
        case 0: on = hy == 0; break;                        // horizontal
        case 1: on = hx == 0; break;                        // vertical
        case 2: on = hx == hy; break;                       // forward diagonal
        case 3: on = hx == 7 - hy; break;                   // backward diagonal
        case 4: on = hx == 0 || hy == 0; break;             // cross
        default: on = hx == hy || hx == 7 - hy; break;      // diagonal cross
      }
      return on ? Fore : Back;
    }
    // Position along the gradient, mirrored every period: 0 at point 1, 1 at
    // point 2, 0 again at twice the distance.
    double t = ((x - gx) * dx + (y - gy) * dy) * inv;
    t = std::fmod(std::fabs(t), 2.0);
    if (t > 1) t = 2 - t;
    // Each channel, including alpha, is interpolated and rounded to the nearest byte.
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (double(b) - a) * t)); };
    return TVXCanvasColor{mix(Fore.r, Back.r), mix(Fore.g, Back.g), mix(Fore.b, Back.b), mix(Fore.a, Back.a)};
  }
};

void TVXCanvas::DrawShape(const TGeometry& G) {
  CheckTarget();
  // The fill needs a positive width and height, while the stroke below also accepts 0. A one-pixel
  // rectangle is therefore only outlined.
  if (G.W > 0 && G.H > 0) {
    TPaint p;
    p.Fore = fBrush.FrontColor();
    p.Back = fBrush.BackDrawColor();
    if (fBrush.HasGradient()) {
      const TVXGPPointF a = fBrush.GradPoint1(), b = fBrush.GradPoint2();
      // The difference is taken in double so that large float coordinates do not lose low bits.
      p.gx = a.X, p.gy = a.Y, p.dx = double(b.X) - a.X, p.dy = double(b.Y) - a.Y;
      const double len2 = p.dx * p.dx + p.dy * p.dy;
      // A zero-length gradient would divide by zero, so it stays solid in the front colour.
      if (len2 > 0) {
        p.Kind = TPaint::Gradient;
        p.inv = 1.0 / len2;
      }
    } else if (fBrush.Style() >= bsHorizontal && fBrush.Style() <= bsDiagCross) {
      p.Kind = TPaint::Hatch;
      // This relies on the hatch styles being consecutive, which maps them to cases 0..5 of
      // TPaint::At.
      p.HatchStyle = fBrush.Style() - bsHorizontal;
    }
    PaintShape(G, false, p);
  }
  // The stroke always uses the pen colour as a solid paint, never the brush's gradient or hatch.
  if (fPen.Width() > 0 && G.W >= 0 && G.H >= 0) {
    TPaint p;
    p.Fore = fPen.DrawColor();
    PaintShape(G, true, p);
  }
}

void TVXCanvas::PaintShape(const TGeometry& G, bool Stroke, const TPaint& Paint) {
  // An invisible colour under source-over changes nothing.
  if (fCompositingMode == vxCompositingModeSourceOver && Paint.Kind == TPaint::Solid && Paint.Fore.a == 0) return;
  // The stroke pad covers the half of the line width that lies outside the path, plus a margin for
  // smoothing.
  const double pad = Stroke ? double(fPen.Width()) + 2.0 : 2.0;
  const double bx1 = std::floor(G.X - pad), by1 = std::floor(G.Y - pad);
  const double bx2 = std::ceil(G.X + std::max(G.W, 0.0) + pad + 1);
  const double by2 = std::ceil(G.Y + std::max(G.H, 0.0) + pad + 1);
  const int iw = fOwner->Width(), ih = fOwner->Height();
  // The box is clamped to the image, so a shape lying wholly outside gives an empty range and no
  // tiles.
  const int x1 = int(std::clamp(bx1, 0.0, double(iw))), y1 = int(std::clamp(by1, 0.0, double(ih)));
  const int x2 = int(std::clamp(bx2, 0.0, double(iw))), y2 = int(std::clamp(by2, 0.0, double(ih)));
  for (int ty = y1; ty < y2; ty += kTileH)
    for (int tx = x1; tx < x2; tx += kTileW) {
      // CompositeTile reads the mask that RasteriseTile has just written, so each tile must
      // rasterise first.
      RasteriseTile(G, Stroke, TRect{tx, ty, std::min(tx + kTileW, x2), std::min(ty + kTileH, y2)});
      CompositeTile(Paint);
    }
}

void TVXCanvas::RasteriseTile(const TGeometry& G, bool Stroke, const TRect& Tile) {
  const int w = Tile.Width(), h = Tile.Height();
  fMaskStride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  // The mask is zeroed for each tile, and only the current shape's coverage ends up in it. cairo's
  // stride may exceed the tile width.
  fMask.assign(size_t(fMaskStride) * size_t(h), 0);
  fMaskRect = Tile;
  // The surface only borrows fMask's buffer. That buffer must not be reallocated until the surface
  // is destroyed at the end of this function.
  cairo_surface_t* s = cairo_image_surface_create_for_data(fMask.data(), CAIRO_FORMAT_A8, w, h, fMaskStride);
  cairo_t* cr = cairo_create(s);
  // Both objects are released before the throw, so a failed tile leaks nothing.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    throw CreationError(21001);
  }
  cairo_set_antialias(cr, Antialiased() ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  // Pixel (i, j) of the shapes is centred on (i, j); cairo centres it on
  // (i + 0.5, j + 0.5).
  const double x = ClampCoord(G.X + 0.5 - Tile.Left), y = ClampCoord(G.Y + 0.5 - Tile.Top);
  // Shape coordinates are taken relative to this tile, so each mask only sees the part of the
  // shape that falls on it.
  const double W = std::clamp(G.W, 0.0, 2 * kCoordLimit), H = std::clamp(G.H, 0.0, 2 * kCoordLimit);
  switch (G.Kind) {
    case TShape::Rect: cairo_rectangle(cr, x, y, W, H); break;
    case TShape::Ellipse:
      // A circle is drawn as a true circle; an ellipse is drawn as a unit circle under a scale.
      // Zero-size ellipses add no path.
      if (W == H && W > 0) {
        cairo_arc(cr, x + W / 2, y + H / 2, W / 2, 0, 2 * M_PI);
        cairo_close_path(cr);
      } else if (W > 0 && H > 0) {
        cairo_save(cr);
        cairo_translate(cr, x + W / 2, y + H / 2);
        cairo_scale(cr, W / 2, H / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_close_path(cr);
      }
      break;
    case TShape::Round: {
      const double AW = std::clamp(G.ArcW, 0.0, 2 * kCoordLimit), AH = std::clamp(G.ArcH, 0.0, 2 * kCoordLimit);
      // Corners never exceed the clamped box, so no arc leaves cairo's range.
      const double w = std::min<double>(G.CornerW, AW + 1), h = std::min<double>(G.CornerH, AH + 1);
      const double w2 = std::min<double>(G.CornerW2, AW + 1), h2 = std::min<double>(G.CornerH2, AH + 1);
      // Going clockwise in y-down coordinates: top-left, top-right, bottom-right, then
      // bottom-left. Each later arc is placed by the first corner's size but drawn with the
      // second.
      ArcTo(cr, x, y, w, h, 180);
      ArcTo(cr, x + AW - w - 1, y, w2, h2, 270);
      ArcTo(cr, x + AW - w - 1, y + AH - h - 1, w2, h2, 0);
      ArcTo(cr, x, y + AH - h - 1, w2, h2, 90);
      cairo_close_path(cr);
      break;
    }
  }
  if (Stroke) {
    // The line width is set after every matrix change has been restored, so it applies in pixels.
    cairo_set_line_width(cr, fPen.Width());
    switch (fPen.LineJoin()) {
      case vxljBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
      case vxljRound: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
      default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    }
    std::vector<double> dashes = fPen.Dashes();
    // Example: psDash at width 3 becomes {15, 15}, while a width below 1 keeps {5, 5}.
    for (double& d : dashes) d *= std::max(1.0f, fPen.Width());
    if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
    cairo_stroke(cr);
  } else {
    // Only the rounded rectangle's path could cross itself; the fill mode
    // decides there.
    cairo_set_fill_rule(cr, G.Kind == TShape::Round && fBrush.FillMode() == fmAlternate ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                        : CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
  }
  // The flush makes cairo's drawing visible in fMask before CompositeTile reads it.
  cairo_surface_flush(s);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void TVXCanvas::CompositeTile(const TPaint& Paint) {
  // The 32-bit format carries an alpha byte in p[3]; the 24-bit format is treated as opaque.
  const bool has4 = fOwner->PixelFormat() == vx32RGB;
  const int bpp = has4 ? 4 : 3;
  const bool copy = fCompositingMode == vxCompositingModeSourceCopy;
  const bool plain = !fUseGDIPlus;
  if (Paint.Kind == TPaint::Solid && has4 && !copy && !plain) {
    // The tip's case, one colour over a 32-bit image: the source weight per
    // coverage from a table, and no division where nothing shows through.
    const TVXCanvasColor c = Paint.Fore;
    uint8_t weight[256];
    // weight[cov] is the source weight for each coverage value. Example: c.a = 128 gives
    // weight[255] = 128 and weight[0] = 0.
    for (int i = 0; i < 256; ++i) weight[i] = uint8_t(Mul255(i, c.a));
    for (int y = fMaskRect.Top; y < fMaskRect.Bottom; ++y) {
      // The pointer is shifted back by Left so that m[x] can be indexed by image x directly.
      const uint8_t* m = fMask.data() + size_t(y - fMaskRect.Top) * size_t(fMaskStride) - fMaskRect.Left;
      uint8_t* p = fOwner->ScanLine(y) + int64_t(fMaskRect.Left) * 4;
      for (int x = fMaskRect.Left; x < fMaskRect.Right; ++x, p += 4) {
        const int ws = weight[m[x]];
        if (ws == 0) continue;
        const int da = p[3];
        // When the destination is empty or the source fully covers it, the colour is copied
        // exactly and the alpha set to ws.
        if (da == 0 || ws == 255) {
          p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = uint8_t(ws);
          continue;
        }
        // Non-premultiplied source-over: oa = ws + da(255 - ws) / 255. Example: ws = 128 and da =
        // 255 give wd = 127 and oa = 255, so each channel becomes (c * 128 + p * 127 + 127) / 255.
        const int wd = Mul255(da, 255 - ws), oa = ws + wd;
        p[0] = uint8_t((c.b * ws + p[0] * wd + oa / 2) / oa);
        p[1] = uint8_t((c.g * ws + p[1] * wd + oa / 2) / oa);
        p[2] = uint8_t((c.r * ws + p[2] * wd + oa / 2) / oa);
        p[3] = uint8_t(std::min(oa, 255));
      }
    }
    return;
  }
  for (int y = fMaskRect.Top; y < fMaskRect.Bottom; ++y) {
    const uint8_t* m = fMask.data() + size_t(y - fMaskRect.Top) * size_t(fMaskStride);
    uint8_t* row = fOwner->ScanLine(y);
    for (int x = fMaskRect.Left; x < fMaskRect.Right; ++x) {
      const int cov = m[x - fMaskRect.Left];
      if (cov == 0) continue;
      TVXCanvasColor c = Paint.At(x, y);
      uint8_t* p = row + int64_t(x) * bpp;
      // Any non-zero coverage writes the full colour, so plain drawing has hard edges whatever the
      // mask holds.
      if (plain) {
        // Plain drawing knows no transparency and leaves the fourth byte.
        if (c.a == 0) continue;
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
        continue;
      }
      if (!has4) {
        // An opaque target: only the colour blends.
        const int a = copy ? cov : Mul255(cov, c.a);
        p[0] = uint8_t(Mul255(c.b, a) + Mul255(p[0], 255 - a));
        p[1] = uint8_t(Mul255(c.g, a) + Mul255(p[1], 255 - a));
        p[2] = uint8_t(Mul255(c.r, a) + Mul255(p[2], 255 - a));
        continue;
      }
      const int da = p[3];
      int ws, wd;  // the weights of source and destination colour
      // Copy mode mixes the painted colour with the old pixel by coverage: full coverage replaces
      // the pixel, including its alpha.
      if (copy) {
        ws = Mul255(c.a, cov);
        wd = Mul255(da, 255 - cov);
      } else {
        ws = Mul255(cov, c.a);
        if (ws == 0) continue;
        wd = Mul255(da, 255 - ws);
      }
      const int oa = ws + wd;
      // oa == 0 happens only in copy mode with a transparent colour; the colour bytes are then
      // written over the old ones.
      if (wd == 0 || oa == 0) {
        // Nothing of the destination shows through: the colour stays exact.
        p[0] = c.b, p[1] = c.g, p[2] = c.r;
      } else {
        p[0] = uint8_t((c.b * ws + p[0] * wd + oa / 2) / oa);
        p[1] = uint8_t((c.g * ws + p[1] * wd + oa / 2) / oa);
        p[2] = uint8_t((c.r * ws + p[2] * wd + oa / 2) / oa);
      }
      // oa can exceed 255 only by rounding, so it is capped.
      p[3] = uint8_t(std::min(oa, 255));
    }
  }
}

// ---------------------------------------------------------------- DrawCanvasShape

namespace {

// Example: 1.0 gives 255, and 2.0 or a negative opacity is clamped to 255 or 0.
int OpacityByte(double Opacity) { return int(std::clamp<int64_t>(Round(Extended(Opacity) * 255), 0, 255)); }

// The int64_t sums computed below are saturated back into int range before they are passed as
// coordinates.
int Sat(int64_t v) { return SaturateInt32(v); }

}  // namespace

void DrawCanvasShape(TVXCanvas& Canvas, int X, int Y, bool AntiAlias, int CornerSize, int Shape,
                     double FillOpacity, TVXGDIPlusGradient GradientDir, TColor FillColor2,
                     TColor FillColor, double BorderOpacity, int BorderWidth, TColor BorderColor,
                     int Height, int Width) {
  // A gradient is used only when both colours are set and differ; otherwise the fill is solid.
  const bool gradient = GradientDir != gpgNone && FillColor2 != FillColor && FillColor2 != clNone && FillColor != clNone;
  const TVXCanvasSmoothingMode saved = Canvas.SmoothingMode();
  // Rectangles (and so lines one pixel wide) are never smoothed: their edges
  // lie between pixel centres, and smoothing would spread each edge over two
  // pixels at half strength instead of filling Width x Height pixels.
  if (Width == 1 || Height == 1) Shape = 1;
  // Shape 0 is an ellipse and 5 a rounded rectangle; any other value draws a rectangle.
  const bool round = Shape == 0 || Shape == 5;
  Canvas.SetSmoothingMode(AntiAlias && round && !gradient ? vxsmBestRenderingQuality : vxsmBestPerformance);
  // With no border colour, the width becomes 0, so the pen below is set to psClear.
  if (BorderColor == clNone) BorderWidth = 0;
  TVXPen& pen = Canvas.Pen();
  pen.SetStyle(BorderWidth <= 0 ? psClear : psSolid);
  pen.SetColor(BorderColor);
  pen.SetWidth(float(std::max(BorderWidth, 0)));
  pen.SetTransparency(OpacityByte(BorderOpacity));
  TVXBrush& brush = Canvas.Brush();
  brush.SetStyle(FillColor == clNone ? bsClear : bsSolid);
  brush.SetColor(FillColor);
  brush.SetTransparency(OpacityByte(FillOpacity));
  const int64_t border = std::max(BorderWidth, 0);
  // The border is centred on the shape's edge. Example: X = 10, Width = 20 and border 4 give x =
  // 12 and w = 16, and Rectangle(12, .., 29, ..) yields W = 16.
  const int64_t w = int64_t(Width) - border, h = int64_t(Height) - border;
  const int64_t x = int64_t(X) + border / 2, y = int64_t(Y) + border / 2;
  if (gradient) {
    brush.SetGradient(GradientDir, TRect{Sat(x), Sat(y), Sat(x + w), Sat(y + h)});
    brush.SetBackTransparency(OpacityByte(FillOpacity));
    brush.SetBackColor(FillColor2);
  } else {
    // This resets any gradient left over from an earlier call to two equal points, which DrawShape
    // treats as solid.
    brush.SetGradient(gpgNone, 0, 0);
  }
  if (w > 0 && h > 0) {
    // Each side of the ellipse's box is at least 2.
    if (Shape == 0)
      Canvas.Ellipse(float(x), float(y), float(x + std::max<int64_t>(w, 2)), float(y + std::max<int64_t>(h, 2)));
    else if (Shape == 5)
      Canvas.RoundRect(Sat(x), Sat(y), Sat(x + w + 1), Sat(y + h + 1), CornerSize, CornerSize);
    else
      Canvas.Rectangle(Sat(x), Sat(y), Sat(x + w + 1), Sat(y + h + 1));
  }
  // Only the smoothing mode is restored; the pen and brush keep the settings made here.
  Canvas.SetSmoothingMode(saved);
}

}  // namespace vexilo
