// MergeWithAlpha, MergeAlphaRectTo / MergeRectTo and CopyRectTo / CopyToEx.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "bitmap_test_util.h"
#include "simd_levels.h"

using namespace vexilo;

namespace {

using test::Gray;
using test::Solid;

TEST(MergeWithAlphaTest, OverOpaqueAndTransparentDestinations) {
  auto src = Solid(20, 2, clWhite, 128);
  // Onto opaque black: 128 with alpha 255 (the opaque-destination path).
  auto opaque = Solid(20, 2, clBlack, 255);
  opaque->MergeWithAlpha(src.get());
  EXPECT_EQ(opaque->Pixels(0, 0), Gray(128));
  EXPECT_EQ(opaque->Pixels(19, 1), Gray(128));
  EXPECT_EQ(opaque->Alpha(19, 1), 255);
  // Onto alpha 0: white with alpha 128.
  auto clear = Solid(20, 2, clBlack, 0);
  clear->MergeWithAlpha(src.get());
  EXPECT_EQ(clear->Pixels(5, 1), Gray(255));
  EXPECT_EQ(clear->Alpha(5, 1), 128);
  EXPECT_FALSE(clear->AlphaChannel()->Full());
  // Source alpha 0 onto alpha 0 keeps alpha 0 (the pixel takes the blend).
  auto none = Solid(2, 1, clWhite, 0);
  auto clear2 = Solid(2, 1, clBlack, 0);
  clear2->MergeWithAlpha(none.get());
  EXPECT_EQ(clear2->Alpha(1, 0), 0);
}

TEST(MergeWithAlphaTest, TransparencyAndOpacityOnEveryRow) {
  // No source alpha (opaque), Transparency 128: As = 128 on every row.
  auto src = Solid(3, 4, clWhite);
  auto dst = Solid(3, 4, clBlack, 255);
  dst->MergeWithAlpha(src.get(), 0, 0, -1, -1, 128);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(dst->Pixels(2, y), Gray(128)) << y;
  // Opacity 0.5 of alpha 255 is As = 127.5: round(255 x 127.5 / 255) = 127.5 -> 128
  // onto opaque black; onto alpha 0 the colour stays white and alpha rounds to 128.
  auto full = Solid(3, 4, clWhite, 255);
  auto d2 = Solid(3, 4, clBlack, 255);
  d2->MergeWithAlpha(full.get(), 0, 0, -1, -1, 255, rfNone, vxlNormal, true, 0, 0, 0.5);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(d2->Pixels(0, y), Gray(128)) << y;
  auto d3 = Solid(3, 4, clBlack, 0);
  d3->MergeWithAlpha(full.get(), 0, 0, -1, -1, 255, rfNone, vxlNormal, true, 0, 0, 0.5);
  EXPECT_EQ(d3->Pixels(1, 3), Gray(255));
  EXPECT_EQ(d3->Alpha(1, 3), 128);
}

TEST(MergeWithAlphaTest, DestinationWithoutAlphaGetsAChannel) {
  auto src = Solid(2, 2, clWhite, 128);
  auto dst = Solid(4, 4, clBlack);
  ASSERT_EQ(dst->AlphaChannelOpt(), nullptr);
  dst->MergeWithAlpha(src.get(), 1, 1);
  ASSERT_NE(dst->AlphaChannelOpt(), nullptr);
  EXPECT_EQ(dst->AlphaChannelOpt()->ScanLine(0)[0], 255);
  EXPECT_EQ(dst->AlphaChannelOpt()->ScanLine(3)[3], 255);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(0));
  EXPECT_EQ(dst->Pixels(2, 2), Gray(128));
  EXPECT_EQ(dst->Pixels(3, 3), Gray(0));
}

TEST(MergeWithAlphaTest, PlacementClippingAndSourceOffset) {
  auto src = std::make_unique<TVXBitmap>(3, 1, vx24RGB);
  for (int x = 0; x < 3; ++x) src->SetPixels(x, 0, Gray(10 * (x + 1)));
  auto dst = Solid(3, 1, clBlack, 255);
  dst->MergeWithAlpha(src.get(), -1, 0);  // source column 1 lands on column 0
  EXPECT_EQ(dst->Pixels(0, 0), Gray(20));
  EXPECT_EQ(dst->Pixels(1, 0), Gray(30));
  EXPECT_EQ(dst->Pixels(2, 0), Gray(0));
  // A source rectangle that would leave the source is clipped, not read past.
  auto dst2 = Solid(3, 1, clBlack, 255);
  dst2->MergeWithAlpha(src.get(), 0, 0, 3, 1, 255, rfNone, vxlNormal, false, 2, 0);
  EXPECT_EQ(dst2->Pixels(0, 0), Gray(30));
  EXPECT_EQ(dst2->Pixels(1, 0), Gray(0));
}

TEST(MergeWithAlphaTest, ResampledSourceAndOperation) {
  auto src = Solid(2, 2, RGBToColor(200, 200, 200), 255);
  auto dst = Solid(6, 6, RGBToColor(100, 100, 100), 255);
  dst->MergeWithAlpha(src.get(), 1, 1, 4, 4, 255, rfNone, vxlSubtractive, true);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(100));
  EXPECT_EQ(dst->Pixels(1, 1), Gray(44));
  EXPECT_EQ(dst->Pixels(4, 4), Gray(44));
  EXPECT_EQ(dst->Pixels(5, 5), Gray(100));
}

TEST(MergeWithAlphaTest, RgbaSourceAndRgbaDestination) {
  TVXBitmap src(1, 1, vx32RGB);
  src.SetPixels_vx32RGB(0, 0, MakeRGBA(255, 255, 255, 128));
  TVXBitmap dst(1, 1, vx32RGB);
  dst.SetPixels_vx32RGB(0, 0, MakeRGBA(0, 0, 0, 0));
  dst.SetAlphaLocation(iaRGBA);
  dst.MergeWithAlpha(&src);
  EXPECT_EQ(dst.Pixels_vx32RGB(0, 0), MakeRGBA(255, 255, 255, 128));
  EXPECT_EQ(dst.AlphaChannelOpt(), nullptr);
}

// A resampled source is merged with its alpha whatever the filter hands
// back (24-bit from the kernels, bilevel from the projections) and whether
// the alpha is a channel or the fourth bytes: a half-transparent white
// doubled over black gives mid grey, never an opaque or unread picture.
TEST(MergeWithAlphaTest, ResampledSourceKeepsItsAlphaWithEveryFilter) {
  for (int f = 0; f <= int(rfWICCubicHQ); ++f)
    for (bool rgba : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "filter " << f << (rgba ? " rgba" : " channel"));
      std::unique_ptr<TVXBitmap> src;
      if (rgba) {
        src = std::make_unique<TVXBitmap>(3, 3, vx32RGB);
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < 3; ++x) src->SetPixels_vx32RGB(x, y, MakeRGBA(255, 255, 255, 128));
      } else {
        src = Solid(3, 3, clWhite, 128);
      }
      auto dst = Solid(8, 8, clBlack, 255);
      dst->MergeWithAlpha(src.get(), 1, 1, 6, 6, 255, TResampleFilter(f), vxlNormal, true);
      EXPECT_EQ(dst->Pixels(0, 0), Gray(0));
      const TRGB mid = dst->Pixels(3, 3);
      const bool bilevel = TResampleFilter(f) == rfProjectBW || TResampleFilter(f) == rfProjectWB;
      // The projections reduce the picture to black and white before it is merged.
      if (!bilevel) {
        EXPECT_NEAR(mid.r, 128, 2);
      }
      EXPECT_EQ(mid.r, mid.g);
      EXPECT_EQ(dst->Pixels(7, 7), Gray(0));
    }
}

TEST(MergeWithAlphaTest, UnsupportedSourceFormat) {
  TVXBitmap src(2, 2, vx8g);
  auto dst = Solid(2, 2, RGBToColor(7, 7, 7));
  try {
    dst->MergeWithAlpha(&src);
    FAIL() << "no exception";
  } catch (const EVXException& e) {
    EXPECT_STREQ(e.what(), "Unsupported pixel format");
  }
  EXPECT_EQ(dst->Pixels(0, 0), Gray(7));
}

// The merge in reals, evaluated exactly with rationals: P = 255 As,
// Q = (255 - As) ad, channel = round((b P + d Q) / R), alpha = round(R / 255).
class MergeKernelTest : public SimdLevelTest {};
VX_INSTANTIATE_SIMD_LEVELS(MergeKernelTest);

TEST_P(MergeKernelTest, MatchesExactRealsOnRandomPixels) {
  std::mt19937 rng(11);
  // Alpha values with many 0 and 255, where the formula has its special cases.
  auto alpha = [&] {
    const uint32_t r = rng();
    return uint8_t((r & 3) == 0 ? 0 : (r & 3) == 1 ? 255 : (r >> 8) & 255);
  };
  for (int run = 0; run < 2; ++run) {
    const bool opaqueDst = run == 1;
    const int w = 41, h = 24;
    TVXBitmap src(w, h, vx24RGB), dst(w, h, vx24RGB), before(w, h, vx24RGB);
    TVXBitmap* sa = src.AlphaChannel();
    TVXBitmap* da = dst.AlphaChannel();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        src.SetPixels(x, y, MakeRGB(rng() & 255, rng() & 255, rng() & 255));
        dst.SetPixels(x, y, MakeRGB(rng() & 255, rng() & 255, rng() & 255));
        sa->ScanLine(y)[x] = alpha();
        da->ScanLine(y)[x] = opaqueDst ? 255 : alpha();
      }
    sa->SetFull(false);
    da->SetFull(opaqueDst);
    before.Assign(&dst);
    dst.MergeWithAlpha(&src, 0, 0, -1, -1, 230);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int64_t as = std::min<int>(sa->ScanLine(y)[x], 230);
        const int64_t ad = before.AlphaChannel()->ScanLine(y)[x];
        const int64_t P = 255 * as, Q = (255 - as) * ad, R = P + Q;
        auto rnd = [](int64_t num, int64_t den) {  // half to even
          int64_t q = num / den, r = num % den;
          if (2 * r > den || (2 * r == den && (q & 1))) ++q;
          return q;
        };
        const TRGB s = src.Pixels(x, y), d = before.Pixels(x, y);
        TRGB e = s;
        if (R != 0)
          e = MakeRGB(uint8_t(rnd(s.r * P + d.r * Q, R)), uint8_t(rnd(s.g * P + d.g * Q, R)),
                      uint8_t(rnd(s.b * P + d.b * Q, R)));
        ASSERT_EQ(dst.Pixels(x, y), e) << run << " " << x << "," << y;
        ASSERT_EQ(dst.AlphaChannel()->ScanLine(y)[x], rnd(R, 255));
      }
  }
}

TEST_P(MergeKernelTest, ExactTiesRoundHalfToEven) {
  // (source alpha, destination alpha, b, d) whose quotient ends in exactly .5.
  struct Tie {
    int a, ad, b, d, expected;
  } ties[] = {{2, 2, 0, 254, 126},  {2, 2, 255, 1, 128},   {2, 6, 0, 169, 126},
              {2, 6, 255, 86, 128}, {2, 6, 10, 179, 136},  {2, 6, 200, 31, 74},
              {2, 10, 0, 152, 126}, {2, 10, 255, 103, 128}, {2, 10, 10, 162, 136}};
  const int n = int(std::size(ties));
  {
    TVXBitmap src(n, 1, vx24RGB), dst(n, 1, vx24RGB);
    for (int i = 0; i < n; ++i) {
      src.SetPixels(i, 0, Gray(ties[i].b));
      dst.SetPixels(i, 0, Gray(ties[i].d));
      src.AlphaChannel()->ScanLine(0)[i] = uint8_t(ties[i].a);
      dst.AlphaChannel()->ScanLine(0)[i] = uint8_t(ties[i].ad);
    }
    src.AlphaChannel()->SetFull(false);
    dst.AlphaChannel()->SetFull(false);
    dst.MergeWithAlpha(&src);
    for (int i = 0; i < n; ++i) EXPECT_EQ(dst.Pixels(i, 0), Gray(ties[i].expected)) << i;
  }
}

TEST_P(MergeKernelTest, TransparentSourceRuns) {
  // Source alpha 0 leaves a destination with alpha untouched, but where the
  // destination alpha is 0 too the pixel takes the source colour.
  {
    auto src = Solid(17, 1, RGBToColor(9, 9, 9), 0);
    auto dst = Solid(17, 1, RGBToColor(50, 50, 50), 100);
    dst->AlphaChannel()->ScanLine(0)[12] = 0;
    dst->MergeWithAlpha(src.get());
    for (int x = 0; x < 17; ++x) {
      EXPECT_EQ(dst->Pixels(x, 0), Gray(x == 12 ? 9 : 50)) << x;
      EXPECT_EQ(dst->AlphaChannel()->ScanLine(0)[x], x == 12 ? 0 : 100) << x;
    }
  }
}

TEST(MergeAlphaTest, MethodsAndPercent) {
  struct Case {
    TVXMergeMethod m;
    double p;
    int s, d, expected;
  } cases[] = {
      {vxmmSubtract, 0.5, 255, 200, 72},  // 127.5 rounds to 128
      {vxmmSubtract, 1.0, 255, 200, 0},
      {vxmmMax, 0.5, 100, 50, 100},        // percent ignored
      {vxmmMin, 0.5, 100, 50, 50},
      {vxmmAdd, 0.5, 101, 200, 250},       // 50.5 rounds to 50
      {vxmmAdd, 1.0, 101, 200, 255},
      {vxmmReplaceWithSrc, 0.5, 0, 77, 77},  // zero source leaves the destination
      {vxmmReplaceWithSrc, 0.5, 3, 77, 2},   // 1.5 rounds to 2
      {vxmmReplaceWithSrc, 1.0, 90, 77, 90},
  };
  for (const Case& c : cases) {
    auto src = Solid(3, 2, clWhite, c.s);
    auto dst = Solid(3, 2, clBlack, c.d);
    src->MergeAlphaRectTo(dst.get(), 0, 0, 0, 0, 3, 2, c.m, c.p);
    EXPECT_EQ(dst->AlphaChannelOpt()->ScanLine(1)[2], c.expected) << int(c.m) << " " << c.p;
  }
  // Both channels are created when absent: an opaque source max-merged keeps 255.
  auto a = Solid(2, 2, clWhite), b = Solid(2, 2, clWhite);
  a->MergeAlphaRectTo(b.get(), 0, 0, 0, 0, 2, 2);
  ASSERT_NE(b->AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b->AlphaChannelOpt()->ScanLine(0)[0], 255);
}

TEST(MergeAlphaTest, EllipticalMergeAndClipping) {
  TVXBitmap s(5, 5, vx8g), d(5, 5, vx8g);
  s.Fill(200.0);
  d.Fill(0.0);
  s.MergeRectTo(&d, 0, 0, 0, 0, 5, 5, vxmmMax, 1.0, true);
  // Centre (2, 2), radii 2: corners outside, the cross inside.
  EXPECT_EQ(d.Pixels_vx8(0, 0), 0);
  EXPECT_EQ(d.Pixels_vx8(4, 4), 0);
  EXPECT_EQ(d.Pixels_vx8(2, 0), 200);
  EXPECT_EQ(d.Pixels_vx8(0, 2), 200);
  EXPECT_EQ(d.Pixels_vx8(2, 2), 200);
  EXPECT_EQ(d.Pixels_vx8(1, 0), 0);  // (1/2)^2 + 1 > 1
  // A one-pixel-wide rectangle has a zero radius: nothing is touched.
  TVXBitmap d2(5, 5, vx8g);
  d2.Fill(0.0);
  s.MergeRectTo(&d2, 0, 0, 2, 0, 1, 5, vxmmMax, 1.0, true);
  EXPECT_EQ(d2.Pixels_vx8(2, 2), 0);
  // Negative destination and oversized rectangles are clipped.
  TVXBitmap d3(3, 3, vx8g);
  d3.Fill(0.0);
  s.MergeRectTo(&d3, 0, 0, -2, -2, 50, 50, vxmmMax, 1.0, false);
  EXPECT_EQ(d3.Pixels_vx8(2, 2), 200);
}

TEST(CopyTest, NegativeDestinationCopiesTheRightPart) {
  auto src = std::make_unique<TVXBitmap>(4, 1, vx24RGB);
  for (int x = 0; x < 4; ++x) src->SetPixels(x, 0, Gray(x + 1));
  auto dst = Solid(4, 1, clBlack);
  src->CopyRectTo(dst.get(), 0, 0, -2, 0, 4, 1);
  EXPECT_EQ(dst->Pixels(0, 0), Gray(3));
  EXPECT_EQ(dst->Pixels(1, 0), Gray(4));
  EXPECT_EQ(dst->Pixels(2, 0), Gray(0));
}

TEST(CopyTest, AlphaCopiedOrMergedAndFullFlag) {
  auto src = Solid(3, 1, clWhite, 100);
  auto dst = Solid(3, 1, clBlack, 255);
  src->CopyRectTo(dst.get(), 0, 0, 0, 0, 3, 1, true);
  EXPECT_EQ(dst->Pixels(2, 0), Gray(255));
  EXPECT_EQ(dst->AlphaChannelOpt()->ScanLine(0)[2], 100);
  EXPECT_FALSE(dst->AlphaChannelOpt()->Full());
  auto dst2 = Solid(3, 1, clBlack, 50);
  src->CopyToEx(dst2.get(), 0, 0, 0, 0, 3, 1, true, vxmmMax, false);
  EXPECT_EQ(dst2->AlphaChannelOpt()->ScanLine(0)[0], 100);
  // A source without alpha leaves the destination's alpha alone.
  auto plain = Solid(3, 1, clWhite);
  plain->CopyRectTo(dst2.get(), 0, 0, 0, 0, 3, 1, true);
  EXPECT_EQ(dst2->AlphaChannelOpt()->ScanLine(0)[0], 100);
  // Unequal formats copy no pixels.
  TVXBitmap g(3, 1, vx8g);
  g.Fill(9.0);
  g.CopyRectTo(dst2.get(), 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(dst2->Pixels(0, 0), Gray(255));
}

TEST(CopyTest, EllipticalCopyRuns) {
  // h = 3, w = 5: t = -1, 0, 1; n = round(sqrt(1 - 4t^2/16) * 5) = 4, 5, 4.
  auto src = Solid(5, 3, clWhite), dst = Solid(5, 3, clBlack);
  src->CopyToEx(dst.get(), 0, 0, 0, 0, 5, 3, false, vxmmReplaceWithSrc, true);
  auto row = [&](int y) {
    std::string s;
    for (int x = 0; x < 5; ++x) s += dst->Pixels(x, y).r ? '#' : '.';
    return s;
  };
  EXPECT_EQ(row(0), "####.");  // start (5 - 4) div 2 = 0
  EXPECT_EQ(row(1), "#####");
  EXPECT_EQ(row(2), "####.");
}

TEST(CopyTest, BilevelSources) {
  TVXBitmap bits(10, 1, vx1g);
  for (int x = 0; x < 10; ++x) bits.SetPixels_vx1g(x, 0, x % 3 == 0);
  auto rgb = Solid(10, 1, RGBToColor(1, 2, 3));
  bits.CopyRectTo(rgb.get(), 0, 0, 0, 0, 10, 1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(rgb->Pixels(x, 0), Gray(x % 3 == 0 ? 255 : 0)) << x;
  TVXBitmap bits2(12, 1, vx1g);
  bits2.Fill(0.0);
  bits.CopyRectTo(&bits2, 1, 0, 5, 0, 9, 1);  // unaligned bit runs
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(bits2.Pixels_vx1g(x, 0), x >= 5 && x < 14 && (x - 4) % 3 == 0) << x;
}

}  // namespace
