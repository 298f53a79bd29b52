// FeatherAlphaEdges, Rotate / RotateEx and RoundAlphaCorners.
#include <gtest/gtest.h>

#include <limits>

#include "image/vx_bitmap.h"

using namespace vexilo;

namespace {

TRGB Gray(int v) { return TRGB{uint8_t(v), uint8_t(v), uint8_t(v)}; }

// Copies one alpha row into ints so that failed comparisons print numbers rather than characters.
std::vector<int> AlphaRow(TVXBitmap& b, int y) {
  std::vector<int> v;
  for (int x = 0; x < b.Width(); ++x) v.push_back(b.AlphaChannel()->ScanLine(y)[x]);
  return v;
}

// Writes the alpha bytes straight through ScanLine and then clears the channel's Full mark, since
// some of those values are below opaque.
std::unique_ptr<TVXBitmap> WithAlphaRow(std::vector<int> a) {
  auto b = std::make_unique<TVXBitmap>(int(a.size()), 1, vx24RGB);
  for (int x = 0; x < int(a.size()); ++x) b->AlphaChannel()->ScanLine(0)[x] = uint8_t(a[x]);
  b->AlphaChannel()->SetFull(false);
  return b;
}

TEST(FeatherTest, RampsLimitTheRise) {
  auto b = WithAlphaRow({0, 0, 255, 255, 255});
  b->FeatherAlphaEdges(4, true);
  // From a zero, each pixel may rise at most 256 / 4 = 64 above its left neighbour, giving 64,
  // 128, 192.
  EXPECT_EQ(AlphaRow(*b, 0), (std::vector<int>{0, 0, 64, 128, 192}));
  // Both directions: a single opaque run between zeros ramps up and down.
  auto c = WithAlphaRow({0, 255, 255, 255, 255, 255, 0});
  c->FeatherAlphaEdges(2, true);  // k = 128
  // The falling edge mirrors the rising one: 255 next to a zero is cut to 128 on both sides.
  EXPECT_EQ(AlphaRow(*c, 0), (std::vector<int>{0, 128, 255, 255, 255, 128, 0}));
  EXPECT_FALSE(c->AlphaChannel()->Full());
}

TEST(FeatherTest, SmoothingOnly) {
  auto b = WithAlphaRow({0, 255, 255, 255});
  b->FeatherAlphaEdges(0, false);
  // With no ramp, only smoothing acts. The interior stays 255, while the pixel beside the
  // transparent one and the pixel at the row's end drop to 191.
  EXPECT_EQ(AlphaRow(*b, 0), (std::vector<int>{0, 191, 255, 191}));
}

TEST(FeatherTest, ColumnsToo) {
  // A 1-pixel-wide column: rows are ramped like columns of a row.
  TVXBitmap b(1, 5, vx24RGB);
  const int a[5] = {0, 0, 255, 255, 255};
  for (int y = 0; y < 5; ++y) b.AlphaChannel()->ScanLine(y)[0] = uint8_t(a[y]);
  b.FeatherAlphaEdges(4, true);
  const int expected[5] = {0, 0, 64, 128, 192};
  // The values match the row case, so the ramp also runs along y.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(b.AlphaChannel()->ScanLine(y)[0], expected[y]) << y;
}

TEST(FeatherTest, NothingWithoutAlpha) {
  TVXBitmap b(3, 3, vx24RGB);
  b.FeatherAlphaEdges(4, false);
  // Feathering does not create an alpha channel where there was none.
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
}

TEST(RotateTest, QuarterTurnSizeAndOrientation) {
  for (TVXAntialiasMode m : {vxrNone, vxrFast, vxrBilinear, vxrBicubic}) {
    TVXBitmap b(3, 2, vx24RGB);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) b.SetPixels(x, y, Gray(10 * (y * 3 + x + 1)));
    b.Rotate(90, m, clBlack);
    ASSERT_EQ(b.Width(), 2) << int(m);
    ASSERT_EQ(b.Height(), 3);
    // Counter-clockwise: the top-right source pixel comes to the top-left.
    EXPECT_EQ(b.Pixels(0, 0), Gray(30)) << int(m);
    EXPECT_EQ(b.Pixels(1, 0), Gray(60)) << int(m);
    EXPECT_EQ(b.Pixels(0, 2), Gray(10)) << int(m);
    EXPECT_EQ(b.Pixels(1, 2), Gray(40)) << int(m);
  }
  TVXBitmap c(3, 2, vx24RGB);
  c.SetPixels(0, 0, Gray(99));
  c.Rotate(-90, vxrFast, clBlack);
  EXPECT_EQ(c.Width(), 2);
  EXPECT_EQ(c.Pixels(1, 0), Gray(99));  // clockwise: top-left goes to top-right
}

TEST(RotateTest, FortyFiveDegreesGrowsAndClearsCorners) {
  for (TVXAntialiasMode m : {vxrNone, vxrFast, vxrBilinear, vxrBicubic}) {
    TVXBitmap b(10, 10, clWhite, 255);
    b.AlphaChannel();  // with alpha: uncovered corners become transparent
    b.Rotate(45, m, clRed);
    // The bounding box of a 10 x 10 square turned by 45 degrees is 10 · (cos 45° + sin 45°) ≈
    // 14.14 wide, which becomes 14.
    ASSERT_EQ(b.Width(), 14) << int(m);
    ASSERT_EQ(b.Height(), 14);
    for (auto [x, y] : {std::pair{0, 0}, {13, 0}, {0, 13}, {13, 13}}) {
      // Uncovered corners take the background colour and, because the bitmap has alpha, become
      // fully transparent.
      EXPECT_EQ(b.Pixels(x, y), MakeRGB(255, 0, 0)) << int(m) << " " << x << "," << y;
      EXPECT_EQ(b.AlphaChannel()->ScanLine(y)[x], 0) << int(m);
    }
    EXPECT_EQ(b.Pixels(7, 7), Gray(255)) << int(m);
    EXPECT_EQ(b.AlphaChannel()->ScanLine(7)[7], 255) << int(m);
  }
}

TEST(RotateTest, NoneBackgroundCreatesAlphaAndZeroAngleDoesNothing) {
  TVXBitmap b(4, 4, clBlack, 255);
  // A zero angle changes nothing and does not create an alpha channel, even with clNone.
  b.Rotate(0, vxrBilinear, clNone);
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  b.Rotate(30, vxrBilinear, clNone);
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.AlphaChannelOpt()->ScanLine(0)[0], 0);
  EXPECT_FALSE(b.AlphaChannelOpt()->Full());
}

TEST(RotateTest, ShearsAgreeWithBilinearInside) {
  // A smooth picture turned by the three shears and by bilinear sampling:
  // away from the edges both give nearly the same pixels.
  for (double angle : {30.0, -20.0, 123.0, 260.0}) {
    TVXBitmap a(40, 30, vx24RGB), b(40, 30, vx24RGB);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) a.SetPixels(x, y, MakeRGB(uint8_t(6 * x), uint8_t(8 * y), 90));
    b.Assign(&a);
    a.Rotate(angle, vxrFast, clBlack);
    b.Rotate(angle, vxrBilinear, clBlack);
    ASSERT_EQ(a.Width(), b.Width()) << angle;
    ASSERT_EQ(a.Height(), b.Height()) << angle;
    int worst = 0, compared = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const TRGB p = a.Pixels(x, y), q = b.Pixels(x, y);
        if (q.b != 90 || p.b != 90) continue;  // near or over the background
        ++compared;
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g)});
      }
    EXPECT_GT(compared, 600) << angle;
    // At least 600 interior pixels are compared, and red and green differ by at most 6 between the
    // two methods.
    EXPECT_LE(worst, 6) << angle;
  }
}

TEST(RotateTest, NonFiniteAngleIsRefused) {
  TVXBitmap b(3, 3, clWhite, 255);
  try {
    b.Rotate(std::numeric_limits<double>::infinity(), vxrBilinear, clBlack);
    FAIL() << "no exception";
  } catch (const EVXException& e) {
    EXPECT_STREQ(e.what(), "Invalid rotation angle");
  }
  EXPECT_EQ(b.Width(), 3);
}

TEST(RotateTest, ProgressReportsRows) {
  TVXBitmap b(20, 10, clWhite, 255);
  std::vector<int> seen;
  // The callback receives the sender given last and a percentage that must rise strictly and end
  // at 100.
  b.RotateEx(30, vxrBilinear, clBlack, [&](void*, int per) { seen.push_back(per); }, &b);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 100);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
}

TEST(RotateTest, AlphaInTheFourthBytesTurnsWithThePixels) {
  TVXBitmap b(4, 4, vx32RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) b.SetPixels_vx32RGB(x, y, MakeRGBA(9, 9, 9, 200));
  b.SetAlphaLocation(iaRGBA);
  // With the alpha in the fourth byte, the turn keeps that location and creates no separate
  // channel. The uncovered corner gets a = 0 and the centre keeps the source pixel.
  b.Rotate(45, vxrBilinear, clNone);
  EXPECT_EQ(b.AlphaLocation(), iaRGBA);
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.Pixels_vx32RGB(0, 0).a, 0);
  EXPECT_EQ(b.Pixels_vx32RGB(b.Width() / 2, b.Height() / 2), MakeRGBA(9, 9, 9, 200));
}

TEST(RotateTest, OtherFormatsUseNearest) {
  TVXBitmap g(2, 1, vx8g);
  g.SetPixels_vx8(0, 0, 11);
  g.SetPixels_vx8(1, 0, 22);
  // The bicubic request has no effect on this format: the values move unchanged, with the right
  // pixel going to the top.
  g.Rotate(90, vxrBicubic, clBlack);
  ASSERT_EQ(g.Width(), 1);
  ASSERT_EQ(g.Height(), 2);
  EXPECT_EQ(g.Pixels_vx8(0, 0), 22);
  EXPECT_EQ(g.Pixels_vx8(0, 1), 11);
  TVXBitmap bits(9, 3, vx1g);
  bits.Fill(0.0);
  bits.SetPixels_vx1g(8, 0, true);
  // A half turn maps (x, y) to (8 − x, 2 − y), so (8, 0) lands on (0, 2).
  bits.Rotate(180, vxrFast, clBlack);
  EXPECT_TRUE(bits.Pixels_vx1g(0, 2));
  EXPECT_FALSE(bits.Pixels_vx1g(8, 0));
}

TEST(RoundCornersTest, CutsCornersKeepsCentre) {
  TVXBitmap b(20, 20, clWhite, 255);
  // An alpha channel is created when the bitmap has none.
  RoundAlphaCorners(&b, 10, 10);
  TVXBitmap* a = b.AlphaChannelOpt();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->ScanLine(10)[10], 255);
  EXPECT_EQ(a->ScanLine(0)[0], 0);
  EXPECT_EQ(a->ScanLine(0)[19], 0);
  EXPECT_EQ(a->ScanLine(19)[0], 0);
  EXPECT_EQ(a->ScanLine(19)[19], 0);
  EXPECT_FALSE(a->Full());
  // Symmetric left to right.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(a->ScanLine(y)[x], a->ScanLine(y)[19 - x]);
  // Empty radii do nothing.
  TVXBitmap c(5, 5, clWhite, 255);
  // A zero radius leaves the bitmap without an alpha channel.
  RoundAlphaCorners(&c, 0, 3);
  EXPECT_EQ(c.AlphaChannelOpt(), nullptr);
}

TEST(RoundCornersTest, BezierPointsRefuseZeroSteps) {
  try {
    BezierPoints({0, 0}, {0, 0}, {1, 1}, {1, 1}, 0);
    FAIL() << "no exception";
  } catch (const EVXException& e) {
    EXPECT_STREQ(e.what(), "Invalid steps range");
  }
  const auto p = BezierPoints({0, 10}, {0, 0}, {10, 0}, {10, 0}, 2);
  // Two steps give the points at t = 1/2 and t = 1; the start point is not returned.
  ASSERT_EQ(p.size(), 2u);
  // t = 1/2: x = 3/8 * 10 + 1/8 * 10 = 5, y = 1/8 * 10 = 1.25 -> 1.
  EXPECT_EQ(p[0], (TPoint{5, 1}));
  // At t = 1 the curve reaches the end point exactly.
  EXPECT_EQ(p[1], (TPoint{10, 0}));
}

}  // namespace
