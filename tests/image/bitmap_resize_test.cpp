// Canvas size changes: placement of the old content, fill of the new area, the
// alpha channel that follows, and the margins form.
#include <gtest/gtest.h>

#include "bitmap_test_util.h"
#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

struct PlacementCase {
  int newW, newH;
  TVXHAlign h;
  TVXVAlign v;
  // Centred offsets are (new - old) / 2 truncated toward zero. Right and bottom alignment use new
  // - old.
  int ox, oy;  // where old pixel (0, 0) lands (negative: cut)
};

// Placement of a 10 x 10 image, checked pixel by pixel against the old
// coordinates (new area must hold the background).
TEST(BitmapResize, PlacesOldContentByAlignment) {
  // For example, 10 to 5 centred gives -2.5, truncated to -2; 10 to 13 gives 1; height 10 to 7
  // gives -1.5, truncated to -1.
  const PlacementCase cases[] = {
      {5, 5, vxhCenter, vxvCenter, -2, -2},  {5, 5, vxhRight, vxvBottom, -5, -5},
      {5, 5, vxhLeft, vxvTop, 0, 0},         {13, 10, vxhCenter, vxvTop, 1, 0},
      {13, 13, vxhRight, vxvBottom, 3, 3},   {20, 10, vxhCenter, vxvCenter, 5, 0},
      {11, 7, vxhCenter, vxvCenter, 0, -1},  {7, 15, vxhRight, vxvCenter, -3, 2},
      {10, 13, vxhLeft, vxvCenter, 0, 1},    {9, 12, vxhCenter, vxvBottom, 0, 2},
  };
  const TRGB bg = TColor2TRGB(clBlue);
  for (const auto& c : cases) {
    TVXBitmap b(10, 10, vx24RGB);
    test::FillCoordinates(b);
    b.Resize(c.newW, c.newH, double(clBlue), 255, c.h, c.v);
    ASSERT_EQ(b.Width(), c.newW);
    ASSERT_EQ(b.Height(), c.newH);
    for (int y = 0; y < c.newH; ++y)
      for (int x = 0; x < c.newW; ++x) {
        // Each new pixel is mapped back to its old coordinate; anything outside 0..9 must be the
        // background.
        int sx = x - c.ox, sy = y - c.oy;
        TRGB want = (sx >= 0 && sx < 10 && sy >= 0 && sy < 10) ? test::Coord(sx, sy) : bg;
        ASSERT_EQ(b.Pixels_vx24RGB(x, y), want)
            << "to " << c.newW << "x" << c.newH << " align " << int(c.h) << "," << int(c.v)
            << " at " << x << "," << y;
      }
    EXPECT_EQ(b.AlphaChannelOpt(), nullptr);  // opaque growth creates no alpha
  }
}

// Bit-packed pixels move by odd amounts that straddle bytes.
TEST(BitmapResize, MovesOneBitPixelsAcrossBytes) {
  TVXBitmap b(13, 3, vx1g);
  auto on = [](int x, int y) { return (x * 3 + y) % 4 == 0; };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 13; ++x) b.SetPixels_vx1g(x, y, on(x, y));
  // (22 - 13) / 2 = 4, so old bit x lands at new bit x + 4 and straddles byte boundaries.
  b.Resize(22, 3, 0, 255, vxhCenter, vxvTop);  // old block at x = 4
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 22; ++x) {
      bool want = x >= 4 && x < 17 ? on(x - 4, y) : false;
      ASSERT_EQ(b.Pixels_vx1g(x, y), want) << x << "," << y;
    }
  // Right alignment from 22 to 9 gives offset -13. New columns 13..21 hold old columns 9..12
  // followed by background.
  b.Resize(9, 3, 0, 255, vxhRight, vxvTop);  // keeps columns 13..21
  for (int x = 0; x < 9; ++x) {
    int old = x + 13 - 4;
    EXPECT_EQ(b.Pixels_vx1g(x, 1), old < 13 ? on(old, 1) : false) << x;
  }
}

TEST(BitmapResize, TransparentGrowthCreatesAlphaAndFillsWhite) {
  TVXBitmap b(10, 4, vx24RGB);
  test::FillCoordinates(b);
  // A clNone fill creates an alpha channel that is 0 in the new area and 255 over the old block
  // (centred at x = 5), with white colour underneath.
  b.Resize(20, 4, double(clNone), 255, vxhCenter, vxvCenter);
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  const TVXBitmap* a = b.AlphaChannelOpt();
  EXPECT_FALSE(a->Full());
  for (int x = 0; x < 20; ++x) {
    bool old = x >= 5 && x < 15;
    EXPECT_EQ(a->Pixels_vx8(x, 2), old ? 255 : 0) << x;
    EXPECT_EQ(b.Pixels_vx24RGB(x, 2), old ? test::Coord(x - 5, 2) : MakeRGB(255, 255, 255)) << x;
  }
}

TEST(BitmapResize, ExistingAlphaFollowsWithFillAlphaAndKeepsFullWhenOpaque) {
  TVXBitmap b(4, 4, vx24RGB);
  b.AlphaChannel();
  ASSERT_TRUE(b.AlphaChannelOpt()->Full());
  // A full alpha channel grown with fill alpha 255 keeps its Full flag; fill alpha 100 later
  // clears it.
  b.Resize(6, 6, 0, 255, vxhRight, vxvBottom);
  EXPECT_TRUE(b.AlphaChannelOpt()->Full());
  b.SetAlpha(3, 3, 10);  // old (1, 1)
  b.Resize(8, 6, 0, 100, vxhLeft, vxvTop);
  const TVXBitmap* a = b.AlphaChannelOpt();
  EXPECT_FALSE(a->Full());
  EXPECT_EQ(a->Width(), 8);
  EXPECT_EQ(a->Pixels_vx8(3, 3), 10);
  EXPECT_EQ(a->Pixels_vx8(7, 0), 100);
  // Centring 8 x 6 into 5 x 5 gives offsets -1.5 and -0.5, truncated to -1 and 0, so (3, 3)
  // becomes (2, 3).
  b.Resize(5, 5, 0, 255, vxhCenter, vxvCenter);  // shrink: keeps from (1, 0)
  EXPECT_EQ(b.AlphaChannelOpt()->Width(), 5);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(2, 3), 10);
}

TEST(BitmapResize, AlphaInTheFourthByteGetsFillAlphaInTheNewArea) {
  TVXBitmap b(2, 2, vx32RGB);
  // With iaRGBA the alpha sits in the fourth byte and no separate channel is made. The new area
  // gets fill alpha 255, and old columns 1..2 keep 50.
  b.SetAlphaLocation(iaRGBA);
  b.Fill(MakeRGBA(1, 2, 3, 50));
  b.Resize(5, 2, double(clRed), 255, vxhCenter, vxvTop);  // old block at x = 1
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  const uint8_t want[] = {255, 50, 50, 255, 255};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Alpha(x, 1), want[x]) << x;
  EXPECT_EQ(b.Pixels(0, 0), MakeRGB(255, 0, 0));
}

TEST(BitmapResize, MarginsGrowAndCut) {
  TVXBitmap b(10, 6, vx24RGB);
  test::FillCoordinates(b);
  // The arguments are left, top, right and bottom margins: width is 2 + 10 + 3 = 15, height is 1 +
  // 6 + 0 = 7, and old (0, 0) lands at (2, 1).
  b.Resize(2, 1, 3, 0, double(clRed), 255);
  ASSERT_EQ(b.Width(), 15);
  ASSERT_EQ(b.Height(), 7);
  EXPECT_EQ(b.Pixels_vx24RGB(2, 1), test::Coord(0, 0));
  EXPECT_EQ(b.Pixels_vx24RGB(11, 6), test::Coord(9, 5));
  EXPECT_EQ(b.Pixels_vx24RGB(1, 3), TColor2TRGB(clRed));
  EXPECT_EQ(b.Pixels_vx24RGB(14, 3), TColor2TRGB(clRed));

  // Negative margins cut: 15 - 3 - 1 = 11 and 7 - 2 = 5. New (0, 0) was (3, 2), which holds
  // original (1, 1).
  b.Resize(-3, -2, -1, 0, 0, 255);  // cut 3 left, 2 top, 1 right
  ASSERT_EQ(b.Width(), 11);
  ASSERT_EQ(b.Height(), 5);
  EXPECT_EQ(b.Pixels_vx24RGB(0, 0), test::Coord(1, 1));
}

TEST(BitmapResize, MarginsThatCutEverythingGiveTheBackground) {
  TVXBitmap b(10, 10, vx24RGB);
  test::FillCoordinates(b);
  // Cutting all 10 columns and adding 5 leaves width 5 with no old pixel, so everything is the
  // background.
  b.Resize(-10, 0, 5, 2, double(clLime), 255);
  ASSERT_EQ(b.Width(), 5);
  ASSERT_EQ(b.Height(), 12);
  EXPECT_TRUE(b.IsBlank());
  EXPECT_EQ(b.Pixels_vx24RGB(4, 11), TColor2TRGB(clLime));
}

TEST(BitmapResize, NegativeSizeRaisesAndChangesNothing) {
  TVXBitmap b(3, 3, vx24RGB);
  test::FillCoordinates(b);
  try {
    b.Resize(-1, 3, 0, 255, vxhLeft, vxvTop);
    FAIL() << "no exception";
  } catch (const EVXException& e) {
    EXPECT_STREQ(e.what(), "Invalid size");
  }
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Pixels_vx24RGB(2, 2), test::Coord(2, 2));
  // Cutting 5 from a 3-wide bitmap gives width -2. The 2^30 x 2^30 request cannot be stored. Both
  // throw, and the earlier pixels stay.
  EXPECT_THROW(b.Resize(0, 0, -5, 0, 0, 255), EVXException);  // margins to a negative size
  EXPECT_THROW(b.Resize(1 << 30, 1 << 30, 0, 255, vxhLeft, vxvTop), EVXException);  // no storage
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Pixels_vx24RGB(2, 2), test::Coord(2, 2));
}

TEST(BitmapResize, CropKeepsRectangle) {
  TVXBitmap b(8, 8, vx24RGB);
  test::FillCoordinates(b);
  // Unlike the rectangle constructor, Crop treats the right and bottom edges as exclusive: 6 - 2 =
  // 4 wide and 5 - 3 = 2 high.
  b.Crop(Rect(2, 3, 6, 5));
  ASSERT_EQ(b.Width(), 4);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixels_vx24RGB(0, 0), test::Coord(2, 3));
  EXPECT_EQ(b.Pixels_vx24RGB(3, 1), test::Coord(5, 4));
}

}  // namespace
}  // namespace vexilo
