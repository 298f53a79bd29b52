// The GDI-style canvas: pixel rules of the shapes, raster modes, clipping and
// block copies, over gray and colour rows laid out top-down and bottom-up.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gdi/vx_gdi_canvas.h"

namespace vexilo {
namespace {

// Rows of memory with a canvas on them.
struct TSurface {
  std::vector<uint8_t> mem;
  TVXGDITarget t;
  TVXGDICanvas c;
  TSurface(int w, int h, TVXGDIPixelKind kind, uint8_t fill = 0, bool bottomUp = false) {
    const ptrdiff_t rowlen = ((w * (kind == gpk24BGR ? 3 : 1) + 3) / 4) * 4;
    mem.assign(static_cast<size_t>(rowlen * h), fill);
    t.Width = w;
    t.Height = h;
    t.Kind = kind;
    // Bottom-up: the top row is the last in memory.
    t.Bits = bottomUp ? mem.data() + rowlen * (h - 1) : mem.data();
    t.Stride = bottomUp ? -rowlen : rowlen;
    c.SetTarget(t);
  }
  uint8_t G(int x, int y) const { return t.Row(y)[x]; }
  // Pixels that differ from `bg`, as the bounding box and a count.
  TRect Painted(uint8_t bg, int* count = nullptr) const {
    TRect r{t.Width, t.Height, 0, 0};
    int n = 0;
    for (int y = 0; y < t.Height; ++y)
      for (int x = 0; x < t.Width; ++x)
        if (G(x, y) != bg) {
          ++n;
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    if (count) *count = n;
    return n ? r : TRect{};
  }
  std::string Picture(uint8_t bg) const {  // '#' painted, '.' untouched
    std::string s;
    for (int y = 0; y < t.Height; ++y) {
      for (int x = 0; x < t.Width; ++x) s += G(x, y) == bg ? '.' : '#';
      s += '\n';
    }
    return s;
  }
};

TEST(GDICanvas, RectanglesAreEndExclusive) {
  TSurface s(10, 8, gpk8Gray);
  s.c.Brush.Color = clWhite;
  s.c.FillRect(Rect(2, 3, 5, 6));
  int n = 0;
  EXPECT_EQ(s.Painted(0, &n), Rect(2, 3, 5, 6));
  EXPECT_EQ(n, 9);

  // Rectangle: pen outline on the edge pixels, brush inside, nothing at
  // Right or Bottom.
  TSurface r(8, 7, gpk8Gray);
  r.c.Pen.Color = clWhite;  // 255
  r.c.Brush.Color = clGray;  // 0x80 gray
  r.c.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(r.Picture(0),
            "........\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            ".#####..\n"
            "........\n"
            "........\n");
  EXPECT_EQ(r.G(1, 1), 255);
  EXPECT_EQ(r.G(5, 4), 255);
  EXPECT_EQ(r.G(3, 2), 128);  // brush inside

  // FrameRect: one pixel inside r, in the brush colour.
  TSurface f(6, 6, gpk8Gray);
  f.c.Brush.Color = clWhite;
  f.c.FrameRect(Rect(1, 1, 5, 5));
  EXPECT_EQ(f.Picture(0),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
}

TEST(GDICanvas, EllipseFillsItsBoxExactlyAndSymmetrically) {
  const TRect boxes[] = {Rect(0, 0, 10, 6), Rect(3, 2, 8, 9), Rect(1, 1, 2, 2), Rect(0, 0, 2, 2),
                         Rect(2, 2, 9, 9),  Rect(0, 0, 31, 12), Rect(4, 1, 5, 12)};
  for (const TRect& b : boxes) {
    SCOPED_TRACE(testing::Message() << b.Left << "," << b.Top << "," << b.Right << "," << b.Bottom);
    TSurface s(34, 14, gpk8Gray);
    s.c.Pen.Color = clWhite;
    s.c.Brush.Style = bsClear;
    s.c.Ellipse(b);
    EXPECT_EQ(s.Painted(0), b);
    // Mirror symmetry inside the box.
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x) {
        EXPECT_EQ(s.G(x, y), s.G(b.Left + b.Right - 1 - x, y));
        EXPECT_EQ(s.G(x, y), s.G(x, b.Top + b.Bottom - 1 - y));
      }
  }
  // The outline is a ring: the centre of a large ellipse stays untouched with
  // a clear brush, and is filled with a solid one.
  TSurface o(30, 30, gpk8Gray);
  o.c.Pen.Color = clWhite;
  o.c.Brush.Style = bsClear;
  o.c.Ellipse(0, 0, 30, 30);
  EXPECT_EQ(o.G(15, 15), 0);
  EXPECT_EQ(o.G(0, 15), 255);
  EXPECT_EQ(o.G(15, 29), 255);
  o.c.Brush.Style = bsSolid;
  o.c.Brush.Color = clGray;
  o.c.Ellipse(0, 0, 30, 30);
  EXPECT_EQ(o.G(15, 15), 128);
  EXPECT_EQ(o.G(0, 15), 255);
}

TEST(GDICanvas, LineToLeavesOutItsEndPoint) {
  TSurface s(8, 8, gpk8Gray);
  s.c.Pen.Color = clWhite;
  s.c.MoveTo(1, 1);
  s.c.LineTo(5, 1);
  EXPECT_EQ(s.c.PenPos(), Point(5, 1));
  s.c.LineTo(5, 5);
  s.c.MoveTo(0, 7);
  s.c.LineTo(3, 4);
  EXPECT_EQ(s.Picture(0),
            "........\n"
            ".#####..\n"
            ".....#..\n"
            ".....#..\n"
            ".....#..\n"
            "..#.....\n"
            ".#......\n"
            "#.......\n");
  // Polyline: same rule at its last point, and joints painted once (an
  // XOR pen over black leaves every path pixel lit).
  TSurface p(8, 4, gpk8Gray);
  p.c.Pen.Color = clWhite;
  p.c.Pen.Mode = R2_XORPEN;
  p.c.Polyline({Point(0, 0), Point(4, 0), Point(4, 3), Point(7, 3)});
  EXPECT_EQ(p.Picture(0),
            "#####...\n"
            "....#...\n"
            "....#...\n"
            "....###.\n");
}

TEST(GDICanvas, RasterModes) {
  struct Case {
    TVXRasterMode mode;
    TColor pen;
    uint8_t dst, expected;
  };
  const Case cases[] = {
      {R2_COPYPEN, clGray, 0x40, 0x80},      {R2_NOT, clWhite, 0x40, 0xBF},
      {R2_XORPEN, clWhite, 0x40, 0xBF},      {R2_XORPEN, clGray, 0xC0, 0x40},
      {R2_MERGEPENNOT, clBlack, 0x40, 0xBF},  // black pen: inverts
      {R2_MERGEPENNOT, clWhite, 0x40, 0xFF}, {R2_MASKPEN, clGray, 0xC0, 0x80},
      {R2_MERGEPEN, clGray, 0x40, 0xC0},     {R2_NOP, clWhite, 0x40, 0x40},
      {R2_BLACK, clWhite, 0x40, 0x00},       {R2_WHITE, clBlack, 0x40, 0xFF},
      {R2_NOTCOPYPEN, clGray, 0x40, 0x7F},   {R2_NOTXORPEN, clWhite, 0x40, 0x40},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.mode));
    TSurface s(4, 4, gpk8Gray, k.dst);
    s.c.Pen.Color = k.pen;
    s.c.Pen.Mode = k.mode;
    s.c.MoveTo(0, 1);
    s.c.LineTo(4, 1);
    EXPECT_EQ(s.G(2, 1), k.expected);
    EXPECT_EQ(s.G(2, 2), k.dst);
  }
  // On colour rows each byte is combined: the inverting outline of the zone
  // cursor turns (10, 20, 30) into (245, 235, 225) and a second pass with XOR
  // restores the picture.
  TSurface c(12, 12, gpk24BGR, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) c.c.SetPixels(x, y, RGBToColor(10, 20, 30));
  c.c.Pen.Color = clBlack;
  c.c.Pen.Mode = R2_MERGEPENNOT;
  c.c.Brush.Style = bsClear;
  c.c.Ellipse(1, 1, 11, 11);
  EXPECT_EQ(c.c.Pixels(1, 6), RGBToColor(245, 235, 225));
  EXPECT_EQ(c.c.Pixels(6, 6), RGBToColor(10, 20, 30));
  c.c.Pen.Color = clWhite;
  c.c.Pen.Mode = R2_XORPEN;
  c.c.Ellipse(1, 1, 11, 11);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(c.c.Pixels(x, y), RGBToColor(10, 20, 30)) << x << "," << y;
}

TEST(GDICanvas, ShapesTouchEachPixelOnceEvenWithWidePens) {
  // XOR twice with any shape and pen must restore the rows exactly.
  for (int width : {1, 2, 3, 5}) {
    SCOPED_TRACE(width);
    TSurface s(40, 30, gpk8Gray, 0x33);
    s.c.Pen.Color = clWhite;
    s.c.Pen.Mode = R2_XORPEN;
    s.c.Pen.Width = width;
    s.c.Brush.Style = bsClear;
    for (int pass = 0; pass < 2; ++pass) {
      s.c.Rectangle(3, 3, 20, 15);
      s.c.Ellipse(10, 5, 35, 27);
      s.c.RoundRect(2, 16, 30, 29, 9, 7);
      s.c.MoveTo(0, 0);
      s.c.LineTo(39, 20);
      s.c.Polyline({Point(5, 25), Point(15, 2), Point(25, 25), Point(35, 2)});
      int painted = 0;
      s.Painted(0x33, &painted);
      if (pass == 0) {
        EXPECT_GT(painted, 150);
      }
    }
    int n = 0;
    s.Painted(0x33, &n);
    EXPECT_EQ(n, 0);
  }
}

TEST(GDICanvas, ClipLimitsEveryOperation) {
  TSurface s(10, 10, gpk8Gray);
  s.c.SetClipRect(Rect(2, 2, 6, 7));
  s.c.Pen.Color = clWhite;
  s.c.Brush.Color = clWhite;
  s.c.FillRect(Rect(0, 0, 10, 10));
  s.c.Ellipse(0, 0, 10, 10);
  s.c.MoveTo(0, 8);
  s.c.LineTo(9, 8);
  s.c.SetPixels(8, 8, clWhite);
  EXPECT_EQ(s.Painted(0), Rect(2, 2, 6, 7));
  // Clips only shrink; ResetClip gives the whole target back.
  s.c.IntersectClipRect(Rect(4, 0, 10, 10));
  EXPECT_EQ(s.c.ClipRect(), Rect(4, 2, 6, 7));
  s.c.ResetClip();
  s.c.SetPixels(8, 8, clWhite);
  EXPECT_EQ(s.G(8, 8), 255);
}

TEST(GDICanvas, HatchBrushesLeaveTheirGapsUnlessOpaque) {
  TSurface s(16, 16, gpk8Gray);
  s.c.Brush.Color = clWhite;
  s.c.Brush.Style = bsCross;
  s.c.FillRect(Rect(0, 0, 16, 16));
  int n = 0;
  s.Painted(0, &n);
  EXPECT_EQ(n, 2 * 16 + 2 * 16 - 4);  // rows 7, 15 and columns 7, 15; crossings once
  s.c.Brush.HatchBackground = clGray;
  s.c.FillRect(Rect(0, 0, 16, 16));
  s.Painted(0, &n);
  EXPECT_EQ(n, 256);
}

// Shapes, frames, lines and stretches at the ends of the int range draw
// their visible part, without overflow and without work by the caller's
// numbers (a frame of any height, a line billions of pixels long).
TEST(GDICanvas, FarCoordinatesDrawTheirVisiblePart) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  struct Case {
    const char* name;
    std::function<void(TVXGDICanvas&, const TVXGDITarget&)> draw;
    int painted;  // pixels of the 16 x 16 surface that change
  };
  TSurface src(4, 4, gpk8Gray, 200);
  const Case cases[] = {
      {"rectangle over everything", [](TVXGDICanvas& c, const TVXGDITarget&) { c.Rectangle(kMin, kMin, kMax, kMax); }, 256},
      {"ellipse over everything", [](TVXGDICanvas& c, const TVXGDITarget&) { c.Ellipse(kMin, kMin, kMax, kMax); }, 256},
      {"round rectangle over everything",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.RoundRect(kMin, kMin, kMax, kMax, 4, 4); }, 256},
      {"round rectangle, corners of any size",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.RoundRect(-8, -8, 24, 24, kMax, kMax); }, -1},
      {"frame around the surface",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.FrameRect(Rect(-5, -5, kMax, kMax)); }, 0},
      {"frame, left edge inside",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.FrameRect(Rect(3, kMin, kMax, kMax)); }, 16},
      {"row 5 from end to end",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.MoveTo(kMin, 5); c.LineTo(kMax, 5); }, 16},
      {"the diagonal from far to far",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.MoveTo(-(1 << 30), -(1 << 30)); c.LineTo(1 << 30, 1 << 30); }, 16},
      {"a far line that misses",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.MoveTo(kMin, kMin); c.LineTo(kMax, kMin + 3); }, 0},
      {"a wide pen of any width",
       [](TVXGDICanvas& c, const TVXGDITarget&) { c.Pen.Width = kMax; c.MoveTo(8, 8); c.LineTo(9, 8); }, 256},
      {"stretch over everything",
       [](TVXGDICanvas& c, const TVXGDITarget& s) { c.StretchFrom(Rect(kMin, kMin, kMax, kMax), s, Rect(0, 0, 4, 4)); },
       256},
      {"copy the size of the int range",
       [](TVXGDICanvas& c, const TVXGDITarget& s) {
         c.StretchFrom(Rect(kMin, 0, kMax, 4), s, Rect(kMin, 0, kMax, 4));
       },
       16},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TSurface s(16, 16, gpk8Gray, 0);
    s.c.Pen.Color = clWhite;
    s.c.Brush.Color = clWhite;
    k.draw(s.c, src.t);
    int n = 0;
    s.Painted(0, &n);
    if (k.painted >= 0) {
      EXPECT_EQ(n, k.painted);
    } else {
      EXPECT_GT(n, 0);
    }
  }
}

TEST(GDICanvas, CopiesClipBothSidesAndHandleOverlap) {
  // A bottom-up colour source: the rows are addressed from the top all the same.
  TSurface src(4, 3, gpk24BGR, 0, /*bottomUp=*/true);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src.c.SetPixels(x, y, RGBToColor(uint8_t(x * 10), uint8_t(y * 10), 7));
  EXPECT_EQ(src.mem[0], 7);  // blue byte of the bottom row's first pixel
  EXPECT_EQ(src.mem[1], 20);

  TSurface dst(6, 6, gpk24BGR, 0);
  dst.c.SetClipRect(Rect(0, 0, 5, 6));
  // The copy sticks out of the source on the left and of the clip on the right.
  dst.c.CopyFrom(1, 2, 8, 3, src.t, -1, 0);
  EXPECT_EQ(dst.c.Pixels(1, 2), RGBToColor(0, 0, 0));  // source column -1 does not exist
  EXPECT_EQ(dst.c.Pixels(2, 2), RGBToColor(0, 0, 7));
  EXPECT_EQ(dst.c.Pixels(4, 4), RGBToColor(20, 20, 7));
  EXPECT_EQ(dst.c.Pixels(5, 4), RGBToColor(0, 0, 0));  // clipped

  // Scrolling within the same rows, both ways, on rows laid out either way.
  for (bool bottomUp : {false, true})
    for (int d : {1, -1}) {
      SCOPED_TRACE(testing::Message() << bottomUp << " " << d);
      TSurface g(5, 5, gpk8Gray, 0, bottomUp);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) g.t.Row(y)[x] = uint8_t(10 * y + x);
      g.c.CopyFrom(d, d, 5, 5, g.t, 0, 0);
      for (int y = std::max(0, d); y < 5 + std::min(0, d); ++y)
        for (int x = std::max(0, d); x < 5 + std::min(0, d); ++x) EXPECT_EQ(g.G(x, y), 10 * (y - d) + (x - d));
    }

  // Corners and sizes anywhere in the int range clip without overflowing:
  // only the overlapping part is copied.
  struct Far {
    int dx, dy, w, h, sx, sy;
    int painted;  // pixels that change
  };
  const Far far[] = {
      {INT_MAX, 0, INT_MAX, 5, 0, 0, 0},        {0, 0, INT_MAX, INT_MAX, 0, 0, 25},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0}, {-3, -3, INT_MAX, INT_MAX, 0, 0, 4},
      {0, 0, 5, 5, INT_MAX, INT_MAX, 0},         {0, 0, 5, 5, INT_MIN, INT_MIN, 0},
      {-2, 0, 5, 5, INT_MAX, 0, 0},              {2, 2, INT_MAX, INT_MAX, -2, -2, 1},
  };
  for (const Far& f : far) {
    SCOPED_TRACE(testing::Message() << f.dx << "," << f.dy << " " << f.w << "x" << f.h << " from " << f.sx << "," << f.sy);
    TSurface from(5, 5, gpk8Gray, 9), to(5, 5, gpk8Gray, 0);
    to.c.CopyFrom(f.dx, f.dy, f.w, f.h, from.t, f.sx, f.sy);
    int n = 0;
    to.Painted(0, &n);
    EXPECT_EQ(n, f.painted);
  }

  // Stretching doubles every pixel; colour into gray uses the gray coefficients.
  TSurface st(8, 6, gpk8Gray);
  st.c.StretchFrom(Rect(0, 0, 8, 6), src.t, Rect(0, 0, 4, 3));
  EXPECT_EQ(st.G(0, 0), (0 * 21 + 0 * 71 + 7 * 8) / 100);
  EXPECT_EQ(st.G(7, 5), (30 * 21 + 20 * 71 + 7 * 8) / 100);
  EXPECT_EQ(st.G(6, 4), st.G(7, 5));
}

}  // namespace
}  // namespace vexilo
