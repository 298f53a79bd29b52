// RenderToTVXBitmap / RenderToTVXBitmapEx: opaque and alpha paths,
// Transparency, Opacity, UpdRect, clipping, scaling tables and blend modes.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "image/vx_bitmap.h"
#include "bitmap_test_util.h"
#include "simd_levels.h"
#include "gdi/vx_gdi_canvas.h"

using namespace vexilo;

namespace {

using test::Gray;
using test::Solid;

// A white w x h source whose alpha alternates 255 and 128 by column.
std::unique_ptr<TVXBitmap> WhiteHalfAlpha(int w, int h) {
  auto s = Solid(w, h, clWhite);
  TVXBitmap* a = s->AlphaChannel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a->ScanLine(y)[x] = (x % 2) ? 128 : 255;
  a->SetFull(false);
  return s;
}

TEST(RenderTest, AlphaPathDividesBy256) {
  auto src = WhiteHalfAlpha(37, 3);  // wide enough for the vector blocks and a tail
  auto dst = Solid(37, 3, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), 0, 0, 37, 3, 0, 0, 37, 3, true, 255, rfNone, vxlNormal, 1.0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(dst->Pixels(x, y), Gray(x % 2 ? 127 : 254)) << x;
  EXPECT_EQ(dst->AlphaChannelOpt(), nullptr);  // the destination's alpha is not touched
}

TEST(RenderTest, FullAlphaTakesTheOpaqueCopy) {
  auto src = Solid(5, 2, clWhite);
  src->AlphaChannel()->Fill(255.0);
  src->AlphaChannel()->SetFull(true);
  auto dst = Solid(5, 2, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), 0, 0, 5, 2, 0, 0, 5, 2);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(dst->Pixels(x, 1), Gray(255));
}

TEST(RenderTest, EnableAlphaFalseIgnoresTheChannel) {
  auto src = WhiteHalfAlpha(4, 1);
  auto dst = Solid(4, 1, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), 0, 0, 4, 1, 0, 0, 4, 1, false);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->Pixels(x, 0), Gray(255));
}

TEST(RenderTest, TransparencyAndOpacity) {
  auto src = Solid(20, 1, clWhite);
  auto dst = Solid(20, 1, RGBToColor(10, 20, 30));
  // Transparency 0 leaves the destination unchanged.
  src->RenderToTVXBitmapEx(dst.get(), 0, 0, 20, 1, 0, 0, 20, 1, true, 0);
  EXPECT_EQ(dst->Pixels(19, 0), MakeRGB(10, 20, 30));
  // No source alpha, Transparency 128, Opacity 0.5: a = trunc(0.5 x min(128, 64)) = 32.
  auto black = Solid(20, 1, clBlack);
  src->RenderToTVXBitmapEx(black.get(), 0, 0, 20, 1, 0, 0, 20, 1, true, 128, rfNone, vxlNormal, 0.5);
  EXPECT_EQ(black->Pixels(0, 0), Gray(31));  // floor(255 x 32 / 256)
  EXPECT_EQ(black->Pixels(19, 0), Gray(31));
  // With source alpha 200 and Opacity 0.5 the limit is trunc(0.5 x min(255, 200)) = 100.
  auto withAlpha = Solid(3, 1, clWhite);
  withAlpha->AlphaChannel()->Fill(200.0);
  withAlpha->AlphaChannel()->SetFull(false);
  auto d2 = Solid(3, 1, clBlack);
  withAlpha->RenderToTVXBitmapEx(d2.get(), 0, 0, 3, 1, 0, 0, 3, 1, true, 255, rfNone, vxlNormal, 0.5);
  EXPECT_EQ(d2->Pixels(2, 0), Gray(99));  // floor(255 x 100 / 256)
  // Transparency caps the source alpha: min(150, 200) = 150.
  auto d3 = Solid(3, 1, clBlack);
  withAlpha->RenderToTVXBitmapEx(d3.get(), 0, 0, 3, 1, 0, 0, 3, 1, true, 150);
  EXPECT_EQ(d3->Pixels(1, 0), Gray(149));
}

TEST(RenderTest, UpdRectLimitsTheWrittenPixels) {
  auto src = Solid(10, 10, clWhite);
  for (bool alpha : {false, true}) {
    if (alpha) {
      src->AlphaChannel()->Fill(128.0);
      src->AlphaChannel()->SetFull(false);
    }
    auto dst = Solid(10, 10, clBlack);
    TVXLookupTable xl, yl;
    const TRect upd{2, 3, 4, 5};  // inclusive corners
    src->RenderToTVXBitmap(dst.get(), xl, yl, &upd, 0, 0, 10, 10, 0, 0, 10, 10, true, false, 255,
                           rfNone, true, vxlNormal, 1.0);
    const int inside = alpha ? 127 : 255;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool in = x >= 2 && x <= 4 && y >= 3 && y <= 5;
        ASSERT_EQ(dst->Pixels(x, y), Gray(in ? inside : 0)) << alpha << " " << x << "," << y;
      }
  }
}

TEST(RenderTest, ClippingOnBothBitmaps) {
  // Source columns carry their index.
  auto src = std::make_unique<TVXBitmap>(6, 2, vx24RGB);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) src->SetPixels(x, y, Gray(10 + x));
  // Destination starting left of the bitmap: the first visible column shows source column 2.
  auto dst = Solid(4, 2, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), -2, 0, 6, 2, 0, 0, 6, 2);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(12));
  EXPECT_EQ(dst->Pixels(3, 1), Gray(15));
  // Source rectangle starting left of the source: destination shifts right.
  auto dst2 = Solid(6, 2, clBlack);
  src->RenderToTVXBitmapEx(dst2.get(), 0, 0, 4, 2, -2, 0, 4, 2);
  EXPECT_EQ(dst2->Pixels(1, 0), Gray(0));
  EXPECT_EQ(dst2->Pixels(2, 0), Gray(10));
  EXPECT_EQ(dst2->Pixels(3, 0), Gray(11));
  EXPECT_EQ(dst2->Pixels(4, 0), Gray(0));
  // Wholly outside: nothing, and no error.
  auto dst3 = Solid(3, 3, clBlack);
  src->RenderToTVXBitmapEx(dst3.get(), 10, 10, 6, 2, 0, 0, 6, 2);
  src->RenderToTVXBitmapEx(dst3.get(), 0, 0, 3, 3, 50, 50, 6, 2);
  EXPECT_EQ(dst3->Pixels(0, 0), Gray(0));
}

TEST(RenderTest, ErrorsAndEmptyRectangles) {
  auto src = Solid(2, 2, clWhite);
  TVXBitmap gray(2, 2, vx8g);
  try {
    src->RenderToTVXBitmapEx(&gray, 0, 0, 2, 2, 0, 0, 2, 2);
    FAIL() << "no exception";
  } catch (const EVXException& e) {
    EXPECT_STREQ(e.what(), "Dest bitmap must be vx24RGB");
  }
  // An empty rectangle does nothing, not even the format check.
  EXPECT_NO_THROW(src->RenderToTVXBitmapEx(&gray, 0, 0, 0, 2, 0, 0, 2, 2));
  auto dst = Solid(2, 2, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), 0, 0, 2, 2, 0, 0, 2, -1);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(0));
}

TEST(RenderTest, HugeRectanglesAndNaNOpacityAreSafe) {
  auto src = Solid(4, 4, clWhite);
  auto dst = Solid(4, 4, clBlack);
  const int big = 2147483647;
  src->RenderToTVXBitmapEx(dst.get(), 1, 1, big, big, 0, 0, big, big);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(0));
  EXPECT_EQ(dst->Pixels(3, 3), Gray(255));
  src->RenderToTVXBitmapEx(dst.get(), -big, -big, big, big, 0, 0, 4, 4);
  auto d2 = Solid(4, 4, clBlack);
  src->RenderToTVXBitmapEx(d2.get(), 0, 0, 4, 4, 0, 0, 4, 4, true, 200, rfNone, vxlNormal,
                           std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(d2->Pixels(1, 1), Gray(0));
  auto d3 = Solid(4, 4, clBlack, 255);
  d3->MergeWithAlpha(src.get(), 2, 2, big, big, 255, rfNone, vxlNormal, false);
  EXPECT_EQ(d3->Pixels(1, 1), Gray(0));
  EXPECT_EQ(d3->Pixels(2, 2), Gray(255));
  d3->MergeWithAlpha(src.get(), 0, 0, -1, -1, 255, rfNone, vxlNormal, false, 0, 0,
                     std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(d3->Pixels(1, 1), Gray(0));
}

TEST(RenderTest, NearestScalingThroughTablesKeptByTheCaller) {
  auto src = std::make_unique<TVXBitmap>(2, 2, vx24RGB);
  src->SetPixels(0, 0, Gray(1));
  src->SetPixels(1, 0, Gray(2));
  src->SetPixels(0, 1, Gray(3));
  src->SetPixels(1, 1, Gray(4));
  auto dst = Solid(5, 4, clBlack);
  TVXLookupTable xl, yl;
  src->RenderToTVXBitmap(dst.get(), xl, yl, nullptr, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                         rfNone, false, vxlNormal, 1.0);
  ASSERT_EQ(xl.Table.size(), 4u);  // handed back to the caller
  EXPECT_EQ(std::vector<int32_t>(xl.Table.begin(), xl.Table.end()), (std::vector<int32_t>{0, 0, 1, 1}));
  EXPECT_EQ(dst->Pixels(1, 1), Gray(1));
  EXPECT_EQ(dst->Pixels(2, 1), Gray(2));
  EXPECT_EQ(dst->Pixels(3, 3), Gray(4));
  EXPECT_EQ(dst->Pixels(4, 0), Gray(0));
  // A caller's table is used as it stands: a mirrored column order.
  const int32_t mirror[4] = {1, 1, 0, 0};
  xl.Table = mirror;
  src->RenderToTVXBitmap(dst.get(), xl, yl, nullptr, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                         rfNone, false, vxlNormal, 1.0);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(2));
  EXPECT_EQ(dst->Pixels(3, 2), Gray(3));
  // A table pointing outside the source is not trusted: it is rebuilt.
  const int32_t bad[4] = {0, 7, 1, 1};
  xl.Table = bad;
  src->RenderToTVXBitmap(dst.get(), xl, yl, nullptr, 0, 0, 4, 4, 0, 0, 2, 2, false, false, 255,
                         rfNone, true, vxlNormal, 1.0);
  EXPECT_EQ(dst->Pixels(1, 0), Gray(1));
  EXPECT_TRUE(xl.Table.empty());  // FreeTables
}

TEST(RenderTest, SolidBackgroundRepeatsRowsOnlyWhereTheBlendAllows) {
  // Stretched 3 x 2 -> 6 x 6, so every source row feeds three destination
  // rows; over a solid background the shortcut must give what the full
  // blend gives, for every mode, with and without source alpha.
  auto src = std::make_unique<TVXBitmap>(3, 2, vx24RGB);
  for (int x = 0; x < 3; ++x)
    src->SetPixels(x, 0, MakeRGB(50 + x, 200 - x, 120)), src->SetPixels(x, 1, MakeRGB(90 + x, 30, 240 - x));
  for (int op = 0; op < VXRenderOperationCount; ++op) {
    for (int alpha : {255, 128}) {
      SCOPED_TRACE(testing::Message() << "mode " << op << ", alpha " << alpha);
      src->AlphaChannel()->Fill(double(alpha));
      src->AlphaChannel()->SetFull(alpha == 255);
      auto plain = Solid(6, 6, RGBToColor(60, 120, 180)), solid = Solid(6, 6, RGBToColor(60, 120, 180));
      TVXLookupTable xl, yl;
      const auto mode = TVXRenderOperation(op);
      src->RenderToTVXBitmap(plain.get(), xl, yl, nullptr, 0, 0, 6, 6, 0, 0, 3, 2, true, false, 255, rfNone,
                             true, mode, 1.0);
      src->RenderToTVXBitmap(solid.get(), xl, yl, nullptr, 0, 0, 6, 6, 0, 0, 3, 2, true, true, 255, rfNone,
                             true, mode, 1.0);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(solid->Pixels(x, y), plain->Pixels(x, y)) << x << "," << y;
    }
  }
  // The row-interleaving modes: a white 1 x 1 over a black 1 x 4 column.
  auto white = Solid(1, 1, clWhite);
  for (auto [mode, first] : {std::pair{vxlStereoEven, 255}, std::pair{vxlStereoOdd, 0}}) {
    auto dst = Solid(1, 4, clBlack);
    TVXLookupTable xl, yl;
    white->RenderToTVXBitmap(dst.get(), xl, yl, nullptr, 0, 0, 1, 4, 0, 0, 1, 1, true, true, 255, rfNone, true,
                             mode, 1.0);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(dst->Pixels(0, y), Gray(y % 2 == 0 ? first : 255 - first)) << mode << " " << y;
  }
}

TEST(RenderTest, BlendModesOnBothPaths) {
  auto src = Solid(18, 2, RGBToColor(200, 200, 200));
  auto opaque = Solid(18, 2, RGBToColor(100, 100, 100));
  src->RenderToTVXBitmapEx(opaque.get(), 0, 0, 18, 2, 0, 0, 18, 2, true, 255, rfNone, vxlSubtractive, 1.0);
  EXPECT_EQ(opaque->Pixels(17, 1), Gray(44));
  auto half = Solid(18, 2, RGBToColor(100, 100, 100));
  src->RenderToTVXBitmapEx(half.get(), 0, 0, 18, 2, 0, 0, 18, 2, true, 128, rfNone, vxlSubtractive, 1.0);
  // a = 128: 100 + floor((44 - 100) x 128 / 256) = 72
  EXPECT_EQ(half->Pixels(17, 1), Gray(72));
  // Row-interleaving modes see the destination row.
  auto stereo = Solid(4, 4, clBlack);
  src->RenderToTVXBitmapEx(stereo.get(), 0, 1, 4, 3, 0, 0, 4, 2, true, 255, rfNone, vxlStereoEven, 1.0);
  EXPECT_EQ(stereo->Pixels(0, 1), Gray(0));
  EXPECT_EQ(stereo->Pixels(0, 2), Gray(200));
  EXPECT_EQ(stereo->Pixels(0, 3), Gray(0));
}

TEST(RenderTest, RgbaSourceAndOtherFormats) {
  TVXBitmap rgba(3, 1, vx32RGB);
  for (int x = 0; x < 3; ++x) rgba.SetPixels_vx32RGB(x, 0, MakeRGBA(255, 255, 255, uint8_t(x * 100)));
  rgba.SetAlphaLocation(iaRGBA);
  auto dst = Solid(3, 1, clBlack);
  rgba.RenderToTVXBitmapEx(dst.get(), 0, 0, 3, 1, 0, 0, 3, 1);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(0));
  EXPECT_EQ(dst->Pixels(1, 0), Gray(99));
  EXPECT_EQ(dst->Pixels(2, 0), Gray(199));
  // A gray source is composited through its RGB value.
  TVXBitmap g(2, 1, vx8g);
  g.SetPixels_vx8(0, 0, 77);
  g.SetPixels_vx8(1, 0, 200);
  g.RenderToTVXBitmapEx(dst.get(), 1, 0, 2, 1, 0, 0, 2, 1);
  EXPECT_EQ(dst->Pixels(1, 0), Gray(77));
  EXPECT_EQ(dst->Pixels(2, 0), Gray(200));
}

TEST(RenderTest, FilteredBranchResamplesThenComposites) {
  auto src = Solid(8, 8, RGBToColor(40, 80, 120));
  src->AlphaChannel()->Fill(128.0);
  src->AlphaChannel()->SetFull(false);
  auto dst = Solid(20, 20, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), 2, 2, 16, 16, 0, 0, 8, 8, true, 255, rfFastLinear, vxlNormal, 1.0);
  EXPECT_EQ(dst->Pixels(1, 1), Gray(0));
  EXPECT_EQ(dst->Pixels(2, 2), MakeRGB(20, 40, 60));
  EXPECT_EQ(dst->Pixels(17, 17), MakeRGB(20, 40, 60));
  EXPECT_EQ(dst->Pixels(18, 18), Gray(0));
}

TEST(RenderTest, FilteredBilevelReductionGivesGray) {
  // Alternate white and black columns reduced 2:1 with a kernel filter: the
  // bilevel shortcut gives half white, a gray, where nearest would give white.
  TVXBitmap bits(8, 2, vx1g);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) bits.SetPixels_vx1g(x, y, x % 2 == 0);
  auto dst = Solid(4, 1, clBlack);
  bits.RenderToTVXBitmapEx(dst.get(), 0, 0, 4, 1, 0, 0, 8, 2, true, 255, rfLanczos3, vxlNormal, 1.0);
  for (int x = 0; x < 4; ++x) {
    const TRGB p = dst->Pixels(x, 0);
    EXPECT_GE(p.r, 120) << x;
    EXPECT_LE(p.r, 135) << x;
    EXPECT_EQ(p.g, p.r);
  }
}

class RenderKernelTest : public SimdLevelTest {};
VX_INSTANTIATE_SIMD_LEVELS(RenderKernelTest);

TEST_P(RenderKernelTest, AlphaPathMatchesTheFormulaOnRandomPixels) {
  {
    std::mt19937 rng(7);
    const int w = 53, h = 4;
    TVXBitmap src(w, h, vx24RGB), dst(w, h, vx24RGB), before(w, h, vx24RGB);
    TVXBitmap* a = src.AlphaChannel();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        src.SetPixels(x, y, MakeRGB(rng() & 255, rng() & 255, rng() & 255));
        dst.SetPixels(x, y, MakeRGB(rng() & 255, rng() & 255, rng() & 255));
        a->ScanLine(y)[x] = uint8_t(rng() & 255);
      }
    a->SetFull(false);
    before.Assign(&dst);
    src.RenderToTVXBitmapEx(&dst, 0, 0, w, h, 0, 0, w, h, true, 200, rfNone, vxlNormal, 0.75);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int A = a->ScanLine(y)[x];
        const int al = int(0.75L * std::min(200, A));
        const TRGB s = src.Pixels(x, y), d = before.Pixels(x, y), r = dst.Pixels(x, y);
        auto f = [&](int b, int dd) {
          const int num = (b - dd) * al;
          return dd + (num >= 0 ? num / 256 : -((-num + 255) / 256));
        };
        ASSERT_EQ(r, MakeRGB(f(s.r, d.r), f(s.g, d.g), f(s.b, d.b))) << x << "," << y;
      }
  }
}

TEST(RenderTest, ScaledClippingRoundsAtTheStartAndTruncatesAtTheEnd) {
  // Source columns carry their index; 2x magnification (fx = 0.5).
  auto src = std::make_unique<TVXBitmap>(8, 1, vx24RGB);
  for (int x = 0; x < 8; ++x) src->SetPixels(x, 0, Gray(100 + x));
  // 3 columns cut at the left: the source start moves by round(1.5) = 2, so
  // destination column 0 shows source column 2 (not trunc(3 x 0.5) = 1).
  auto dst = Solid(6, 1, clBlack);
  src->RenderToTVXBitmapEx(dst.get(), -3, 0, 16, 1, 0, 0, 8, 1);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(102));
  EXPECT_EQ(dst->Pixels(1, 0), Gray(102));
  EXPECT_EQ(dst->Pixels(2, 0), Gray(103));
  EXPECT_EQ(dst->Pixels(5, 0), Gray(104));
  // Cut at the right: 16 - 6 = 10 columns, the source loses trunc(10 x 0.5) = 5.
  auto dst2 = Solid(6, 1, clBlack);
  src->RenderToTVXBitmapEx(dst2.get(), 0, 0, 16, 1, 0, 0, 8, 1);
  EXPECT_EQ(dst2->Pixels(5, 0), Gray(102));
}

TEST(RenderTest, OntoAGdiCanvasWithinItsClip) {
  std::vector<uint8_t> rows(size_t(8) * 24, 0);  // 8 x 8 black, 24-byte rows
  TVXGDITarget t;
  t.Bits = rows.data(), t.Stride = 24, t.Width = 8, t.Height = 8, t.Kind = gpk24BGR;
  TVXGDICanvas canvas(t);
  canvas.SetClipRect(TRect{0, 0, 8, 5});
  auto src = WhiteHalfAlpha(4, 4);
  // Partly outside the canvas on the left, partly outside the clip below.
  src->RenderToCanvasWithAlpha(&canvas, -1, 2, 4, 4, 0, 0, 4, 4);
  EXPECT_EQ(canvas.Pixels(0, 2), RGBToColor(127, 127, 127));  // source column 1: alpha 128
  EXPECT_EQ(canvas.Pixels(1, 2), RGBToColor(254, 254, 254));
  EXPECT_EQ(canvas.Pixels(2, 4), RGBToColor(127, 127, 127));
  EXPECT_EQ(canvas.Pixels(3, 4), RGBToColor(0, 0, 0));        // right of the rectangle
  EXPECT_EQ(canvas.Pixels(1, 5), RGBToColor(0, 0, 0));        // clipped
  EXPECT_EQ(canvas.Pixels(1, 1), RGBToColor(0, 0, 0));
}

}  // namespace
