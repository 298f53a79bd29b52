// The alpha channel: when it comes into being, when it goes, and the values
// the alpha operations produce.
#include <gtest/gtest.h>

#include "bitmap_test_util.h"
#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

// Reading alpha with Alpha() creates a channel as a side effect: an 8-bit grey bitmap marked Full
// whose pixels read 255. HasAlphaChannel(false) only reports that the channel exists, while
// HasAlphaChannel(true) also drops a channel still marked Full.
TEST(BitmapAlpha, ReadingAlphaCreatesAnOpaqueChannel) {
  TVXBitmap b(3, 2, vx24RGB);
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  EXPECT_FALSE(b.HasAlphaChannel());
  EXPECT_EQ(b.Alpha(2, 1), 255);
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_TRUE(b.AlphaChannelOpt()->IsAlpha());
  EXPECT_EQ(b.AlphaChannelOpt()->PixelFormat(), vx8g);
  EXPECT_TRUE(b.AlphaChannelOpt()->Full());
  EXPECT_EQ(b.AlphaChannelOpt()->AlphaChannel(), nullptr);  // a channel has none of its own

  EXPECT_TRUE(b.HasAlphaChannel(false));
  EXPECT_FALSE(b.HasAlphaChannel(true));  // all 255: dropped
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);

  // SetAlpha creates the channel again after the drop, and writing 200 clears Full, so the channel
  // now counts as real alpha.
  b.SetAlpha(0, 0, 200);
  EXPECT_FALSE(b.AlphaChannelOpt()->Full());
  EXPECT_TRUE(b.HasAlphaChannel(true));
}

TEST(BitmapAlpha, AllocateKeepsOrDropsTheChannel) {
  TVXBitmap b(4, 4, vx24RGB);
  b.SetPixels_vx24RGB(1, 1, MakeRGB(1, 2, 3));
  b.SetAlpha(1, 1, 77);
  // When the size and format are unchanged, both pixels and alpha survive. A new width, or a new
  // pixel format at the same size, drops the channel.
  EXPECT_TRUE(b.Allocate(4, 4, vx24RGB));  // same: nothing reallocated
  EXPECT_EQ(b.Pixels_vx24RGB(1, 1), MakeRGB(1, 2, 3));
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(1, 1), 77);
  EXPECT_TRUE(b.Allocate(5, 4, vx24RGB));
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  // This creates the channel again so the next Allocate shows that a format change alone also
  // drops it.
  b.AlphaChannel();
  EXPECT_TRUE(b.Allocate(5, 4, vx32RGB));
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
}

struct FillAllocCase {
  TColor color;
  int alpha;
  TRGB pixel;
  int expectAlpha;  // -1: no channel
};

TEST(BitmapAlpha, AllocateWithFillColour) {
  // With clNone the fill is white and the alpha is 0 whatever alpha is passed. clRed at 255 needs
  // no channel. Any other alpha, including 0 for clBtnFace, is stored in a channel.
  const FillAllocCase cases[] = {
      {clNone, 255, MakeRGB(255, 255, 255), 0},
      {clRed, 255, MakeRGB(255, 0, 0), -1},
      {clRed, 128, MakeRGB(255, 0, 0), 128},
      {clNone, 128, MakeRGB(255, 255, 255), 0},
      {clBtnFace, 0, TColor2TRGB(ColorToRGB(clBtnFace)), 0},
  };
  for (const auto& c : cases) {
    TVXBitmap b;
    ASSERT_TRUE(b.Allocate(3, 3, c.color, c.alpha));
    EXPECT_EQ(b.PixelFormat(), vx24RGB);
    // std::hex prints the colour's numeric value when the check fails.
    EXPECT_EQ(b.Pixels_vx24RGB(2, 2), c.pixel) << std::hex << c.color;
    if (c.expectAlpha < 0) {
      EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
    } else {
      ASSERT_NE(b.AlphaChannelOpt(), nullptr);
      EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(1, 2), c.expectAlpha);
    }
  }
}

struct MergeCase {
  TRGB pixel;
  uint8_t alpha;
  TColor background;
  TRGB expected;
};

// The expected values follow background + (pixel − background) × alpha / 256, rounded down. For
// example, white over black at alpha 128 gives 255 × 128 / 256 = 127.5, which becomes 127. Black
// over white at 128 gives 255 − 127.5, which also becomes 127. Blue 200 over 50 at alpha 255 gives
// 50 + 150 × 255 / 256 ≈ 199.4, which becomes 199.
TEST(BitmapAlpha, RemoveWithMergeDividesBy256AndFloors) {
  const MergeCase cases[] = {
      {MakeRGB(255, 255, 255), 255, clBlack, MakeRGB(254, 254, 254)},
      {MakeRGB(255, 255, 255), 128, clBlack, MakeRGB(127, 127, 127)},
      {MakeRGB(255, 255, 255), 0, clBlack, MakeRGB(0, 0, 0)},
      // Below the background the difference is negative and floors away from zero.
      {MakeRGB(0, 0, 0), 128, clWhite, MakeRGB(127, 127, 127)},
      {MakeRGB(0, 100, 200), 255, RGBToColor(10, 100, 50), MakeRGB(0, 100, 199)},
  };
  // The same table is checked with and without a fourth byte per pixel, so both layouts must merge
  // identically.
  for (TVXPixelFormat f : {vx24RGB, vx32RGB}) {
    for (const auto& c : cases) {
      TVXBitmap b(2, 2, f);
      b.Fill(MakeRGBA(c.pixel.r, c.pixel.g, c.pixel.b, c.alpha));
      b.RemoveAlphaChannel(true, c.background);
      EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
      TRGB got = b.Pixels(1, 1);
      EXPECT_EQ(got, c.expected) << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                 << " alpha " << int(c.alpha);
    }
  }
}

TEST(BitmapAlpha, ScaledAlphaFillRoundsHalfToEven) {
  TVXBitmap b(5, 1, vx24RGB);
  const uint8_t before[] = {255, 1, 0, 2, 200};
  const uint8_t after128[] = {128, 1, 0, 1, 100};  // 0.502 -> 1, 1.004 -> 1, 100.39 -> 100
  for (int x = 0; x < 5; ++x) b.SetAlpha(x, 0, before[x]);
  // The second argument scales the existing alpha instead of overwriting it. Each value is
  // multiplied by 128/255, so 255 becomes exactly 128 and 0 stays 0.
  b.AlphaFill(128, true);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Alpha(x, 0), after128[x]) << x;
  EXPECT_FALSE(b.AlphaChannelOpt()->Full());
  // A plain fill of 255 overwrites every value and sets Full again.
  b.AlphaFill(255);
  EXPECT_TRUE(b.AlphaChannelOpt()->Full());
  // The rectangle is left, top, right, bottom with inclusive ends, so after clipping it covers
  // only x 0..1 of row 0. Pixel 1 becomes 9 and pixel 2 keeps 255.
  b.AlphaFillRect(-5, -5, 1, 0, 9);  // clipped
  EXPECT_EQ(b.Alpha(1, 0), 9);
  EXPECT_EQ(b.Alpha(2, 0), 255);
  EXPECT_FALSE(b.AlphaChannelOpt()->Full());
}

TEST(BitmapAlpha, SynchronizeRGBAMovesFourthBytesIntoTheChannel) {
  TVXBitmap b(3, 2, vx32RGB);
  b.Fill(MakeRGBA(10, 20, 30, 255));
  b.SetPixels_vx32RGB(1, 1, MakeRGBA(1, 2, 3, 40));
  // The fourth bytes move into a separate channel and the image becomes vx24RGB. The single 40
  // keeps Full false.
  b.SynchronizeRGBA(true, true);
  EXPECT_EQ(b.PixelFormat(), vx24RGB);
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(1, 1), 40);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(0, 0), 255);
  EXPECT_FALSE(b.AlphaChannelOpt()->Full());
  EXPECT_EQ(b.Pixels_vx24RGB(1, 1), MakeRGB(1, 2, 3));

  b.SynchronizeRGBA(false, true);  // back into the fourth bytes
  EXPECT_EQ(b.PixelFormat(), vx32RGB);
  EXPECT_EQ(b.Pixels_vx32RGB(1, 1).a, 40);
  EXPECT_EQ(b.Pixels_vx32RGB(2, 0).a, 255);
}

TEST(BitmapAlpha, AlphaLocationRGBAKeepsAlphaInTheFourthByte) {
  TVXBitmap b(2, 2, vx24RGB);
  b.SetAlpha(1, 0, 60);
  EXPECT_EQ(b.AlphaLocation(), iaAlphaChannel);
  // Switching to iaRGBA converts to vx32RGB and copies the channel into each pixel's fourth byte.
  // Pixels never given alpha carry 255.
  b.SetAlphaLocation(iaRGBA);
  EXPECT_EQ(b.PixelFormat(), vx32RGB);
  EXPECT_EQ(b.AlphaLocation(), iaRGBA);
  EXPECT_EQ(b.Pixels_vx32RGB(1, 0).a, 60);
  EXPECT_EQ(b.Pixels_vx32RGB(0, 0).a, 255);
  b.SetAlpha(0, 1, 5);  // written into the fourth byte
  EXPECT_EQ(b.Pixels_vx32RGB(0, 1).a, 5);
  // Leaving vx32RGB takes the fourth bytes into the channel instead of losing them.
  b.SetPixelFormat(vx24RGB);
  EXPECT_EQ(b.AlphaLocation(), iaAlphaChannel);
  EXPECT_EQ(b.Alpha(0, 1), 5);
  EXPECT_EQ(b.Alpha(1, 0), 60);
}

TEST(BitmapAlpha, DetachAndReplace) {
  TVXBitmap b(2, 2, vx24RGB);
  // Passing false never creates a channel, so an image without one yields null. Passing true
  // creates one and hands over ownership, leaving the image without alpha.
  EXPECT_EQ(b.DetachAlphaChannel(false), nullptr);
  std::unique_ptr<TVXBitmap> a = b.DetachAlphaChannel(true);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  a->SetPixels_vx8(0, 0, 3);
  // Ownership returns to the image, and the returned bitmap is marked as an alpha channel.
  b.ReplaceAlphaChannel(std::move(a));
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_TRUE(b.AlphaChannelOpt()->IsAlpha());
  EXPECT_EQ(b.Alpha(0, 0), 3);
}

TEST(BitmapAlpha, SyncAlphaChannelFitsAChannelOfAnotherSizeAndClearsHiddenPixels) {
  TVXBitmap b(4, 4, vx24RGB);
  b.Fill(double(clWhite));
  TVXBitmap* a = b.AlphaChannel();  // reallocated behind the image's back
  ASSERT_TRUE(a->Allocate(2, 2, vx8g));
  a->Fill(255.0);
  a->SetPixels_vx8(0, 0, 0);
  // The 2 x 2 channel is stretched to 4 x 4, so its pixel (0,0) covers x and y 0..1, which is why
  // (1,1) reads 0 and (2,2) reads 255. With the second argument true, RGB under alpha 0 is set to
  // black.
  b.SyncAlphaChannel(false, true);
  const TVXBitmap* ch = b.AlphaChannelOpt();
  ASSERT_EQ(ch->Width(), 4);
  ASSERT_EQ(ch->Height(), 4);
  EXPECT_EQ(ch->Pixels_vx8(1, 1), 0);
  EXPECT_EQ(ch->Pixels_vx8(2, 2), 255);
  EXPECT_EQ(b.Pixels_vx24RGB(1, 0), MakeRGB(0, 0, 0));
  EXPECT_EQ(b.Pixels_vx24RGB(3, 3), MakeRGB(255, 255, 255));
}

TEST(BitmapAlpha, FillRGBAFillsColourAndAlpha) {
  TVXBitmap g(2, 2, vx8g);
  g.Fill(MakeRGBA(100, 50, 200, 90));
  // That is 2100 + 3550 + 1600 = 7250, and 7250 div 100 = 72. The alpha of the RGBA colour goes to
  // a channel, since vx8g has no fourth byte.
  EXPECT_EQ(g.Pixels_vx8(1, 1), 72);  // (100*21 + 50*71 + 200*8) div 100
  EXPECT_EQ(g.Alpha(1, 1), 90);
  TVXBitmap q(2, 2, vx32RGB);
  q.SetAlphaLocation(iaRGBA);
  q.Fill(MakeRGBA(255, 255, 255, 90));
  EXPECT_EQ(q.AlphaChannelOpt(), nullptr);  // the fourth byte holds it
  EXPECT_EQ(q.Alpha(0, 0), 90);
  EXPECT_TRUE(q.Full());
}

}  // namespace
}  // namespace vexilo
