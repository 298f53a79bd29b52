// Assignment, hand-over of images, saved states, GetAtSize and the failures.
#include <gtest/gtest.h>

#include "bitmap_test_util.h"
#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

// A raster source that is not a TVXBitmap.
class TOtherBitmap : public TVXBaseBitmap {
 public:
  int BitCount() const override { return 24; }
  int Height() const override { return 1; }
  int Width() const override { return 1; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  TVXPixelFormat PixelFormat() const override { return vx24RGB; }
  int64_t Rowlen() const override { return 4; }
  // Both Allocate overloads fail and Assign does nothing, so the stub never holds pixels. Only its
  // type matters to the tests.
  bool Allocate(int, int, TVXPixelFormat) override { return false; }
  bool Allocate(int, int, TColor, int) override { return false; }
  void Assign(const TVXBaseBitmap*) override {}
  void AssignImage(const TVXBaseBitmap*) override {}
};

// Assign copies size, format, origin, pixels and alpha into a channel object separate from the
// source's, so later writes to either bitmap stay apart.
TEST(BitmapAssign, CopiesImageLayoutAndAlpha) {
  TVXBitmap src(5, 4, vx24RGB);
  src.SetOrigin(vxboTOPLEFT);
  test::FillCoordinates(src);
  src.SetAlpha(4, 3, 12);
  TVXBitmap dst(2, 2, vx8g);
  dst.Assign(&src);
  EXPECT_EQ(dst.Width(), 5);
  EXPECT_EQ(dst.Height(), 4);
  EXPECT_EQ(dst.PixelFormat(), vx24RGB);
  EXPECT_EQ(dst.Origin(), vxboTOPLEFT);
  EXPECT_EQ(dst.Pixels_vx24RGB(3, 2), test::Coord(3, 2));
  ASSERT_NE(dst.AlphaChannelOpt(), nullptr);
  EXPECT_NE(dst.AlphaChannelOpt(), src.AlphaChannelOpt());
  EXPECT_EQ(dst.AlphaChannelOpt()->Pixels_vx8(4, 3), 12);
  // A copy, not a share.
  dst.SetPixels_vx24RGB(0, 0, MakeRGB(1, 1, 1));
  EXPECT_EQ(src.Pixels_vx24RGB(0, 0), test::Coord(0, 0));

  TVXBitmap opaque(3, 3, vx24RGB);
  dst.Assign(&opaque);  // a source without alpha removes the destination's
  EXPECT_EQ(dst.AlphaChannelOpt(), nullptr);
}

// AssignImage replaces only the pixels. The destination's own channel and its value 40 survive.
TEST(BitmapAssign, AssignImageKeepsTheDestinationsAlpha) {
  TVXBitmap src(3, 3, vx24RGB);
  test::FillCoordinates(src);
  TVXBitmap dst(3, 3, vx24RGB);
  dst.SetAlpha(1, 1, 40);
  dst.AssignImage(&src);
  EXPECT_EQ(dst.Pixels_vx24RGB(2, 2), test::Coord(2, 2));
  ASSERT_NE(dst.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(dst.AlphaChannelOpt()->Pixels_vx8(1, 1), 40);
}

// Every assignment form throws "Invalid Source" for a source that is not a TVXBitmap. The checks
// after the loop show the red 2 x 2 image is untouched.
TEST(BitmapAssign, UnsupportedSourceRaisesAndKeepsTheImage) {
  TVXBitmap dst(2, 2, vx24RGB);
  dst.Fill(double(clRed));
  TOtherBitmap other;
  for (int form = 0; form < 3; ++form) {
    try {
      if (form == 0) dst.Assign(&other);
      if (form == 1) dst.AssignEx(&other, false);
      if (form == 2) dst.AssignImage(&other);
      FAIL() << "no exception, form " << form;
    } catch (const EVXException& e) {
      EXPECT_STREQ(e.what(), "Invalid Source");
    }
  }
  EXPECT_EQ(dst.Width(), 2);
  EXPECT_EQ(dst.Pixels_vx24RGB(1, 1), TColor2TRGB(clRed));
}

// Every failing Allocate empties the bitmap, drops its alpha and still fires OnChanged, and a
// later Allocate works. For the last case, (2^31 − 1)² ≈ 4.6e18 pixels at 6 bytes each is about
// 2.8e19, past 2^64 ≈ 1.8e19.
TEST(BitmapAssign, FailedAllocateLeavesTheBitmapEmpty) {
  struct Case {
    int w, h;
    TVXPixelFormat f;
  };
  const Case cases[] = {{0, 5, vx24RGB},
                        {5, 0, vx8g},
                        {-3, 4, vx24RGB},
                        {4, 4, vxNull},
                        {1 << 30, 1 << 30, vx32RGB},      // more than any machine has
                        {2147483647, 2147483647, vx48RGB}};  // more than 64 bits can count
  for (const auto& c : cases) {
    TVXBitmap b(4, 4, vx24RGB);
    b.AlphaChannel();
    bool changed = false;
    // The flag proves the failure path still notifies listeners.
    b.OnChanged = [&](TVXBitmap*) { changed = true; };
    EXPECT_FALSE(b.Allocate(c.w, c.h, c.f));
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
    EXPECT_EQ(b.ScanLine(0), nullptr);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(b.Allocate(2, 2, vx24RGB));  // and usable again
  }
}

// At the vxTBitmap location, 48-bit RGB is refused while 16-bit grey is stored as vx8g. A later
// format change or a move that would lose depth throws and leaves location, format and pixels as
// they were.
TEST(BitmapAssign, DrawableLocationRefusesDeepFormats) {
  TVXBitmap b;
  b.SetLocation(vxTBitmap);
  EXPECT_FALSE(b.Allocate(4, 4, vx48RGB));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(b.Allocate(4, 4, vx16g));
  EXPECT_EQ(b.PixelFormat(), vx8g);
  b.Fill(9.0);
  EXPECT_THROW(b.SetPixelFormat(vxCIELab), EVXException);
  EXPECT_EQ(b.PixelFormat(), vx8g);
  EXPECT_EQ(b.Pixels_vx8(3, 3), 9);

  TVXBitmap g(2, 2, vx16g);
  g.SetPixels_vx16g(1, 1, 0x80FF);
  // A move would cut 16-bit gray to 8 bits: refused, the image kept as it is.
  EXPECT_THROW(g.SetLocation(vxTBitmap), EVXException);
  EXPECT_EQ(g.Location(), vxMemory);
  EXPECT_EQ(g.PixelFormat(), vx16g);
  EXPECT_EQ(g.Pixels_vx16g(1, 1), 0x80FF);
  TVXBitmap deep(2, 2, vx48RGB);
  deep.SetPixels_vx48RGB(0, 1, TRGB48{1, 2, 3});
  EXPECT_THROW(deep.SetLocation(vxTBitmap), EVXException);  // stays where it is, pixels kept
  EXPECT_EQ(deep.Location(), vxMemory);
  EXPECT_EQ(deep.Pixels_vx48RGB(0, 1), (TRGB48{1, 2, 3}));
}

TEST(BitmapAssign, SwitchToSwapAndSavedStates) {
  TVXBitmap a(3, 2, vx24RGB);
  test::FillCoordinates(a);
  a.SetAlpha(0, 0, 5);
  TVXBitmap b(7, 7, vx8g);
  b.Fill(3.0);

  // Swap exchanges everything, including the alpha channel, so a ends up with none.
  a.Swap(&b);
  EXPECT_EQ(a.Width(), 7);
  EXPECT_EQ(a.Pixels_vx8(6, 6), 3);
  EXPECT_EQ(a.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.Pixels_vx24RGB(2, 1), test::Coord(2, 1));
  EXPECT_EQ(b.Alpha(0, 0), 5);

  TVXBitmap c;
  // SwitchTo moves image and alpha into c and leaves b empty.
  b.SwitchTo(&c);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(c.Pixels_vx24RGB(2, 1), test::Coord(2, 1));
  EXPECT_EQ(c.Alpha(0, 0), 5);

  // RestoreState brings back size, format, pixels and alpha after all three changes. A second
  // restore finds nothing saved, so the state is used up by one restore.
  c.SaveState();
  c.Fill(0.0);
  c.RemoveAlphaChannel();
  c.Allocate(1, 1, vx8g);
  c.RestoreState();
  EXPECT_EQ(c.Width(), 3);
  EXPECT_EQ(c.PixelFormat(), vx24RGB);
  EXPECT_EQ(c.Pixels_vx24RGB(2, 1), test::Coord(2, 1));
  EXPECT_EQ(c.Alpha(0, 0), 5);
  c.RestoreState();  // nothing saved: nothing happens
  EXPECT_EQ(c.Width(), 3);
}

TEST(BitmapAssign, GetAtSizeReturnsSelfOrACachedCopy) {
  TVXBitmap b(4, 4, vx24RGB);
  test::FillCoordinates(b);
  // When the size matches and the format is vxNull or the current one, the bitmap itself is
  // returned. Any other request gives a separate bitmap.
  EXPECT_EQ(b.GetAtSize(4, 4, vxNull, false, false), &b);
  EXPECT_EQ(b.GetAtSize(4, 4, vx24RGB, false, false), &b);
  TVXBitmap* g = b.GetAtSize(4, 4, vx8g, false, false);
  ASSERT_NE(g, &b);
  EXPECT_EQ(g->PixelFormat(), vx8g);
  TVXBitmap* s = b.GetAtSize(8, 2, vxNull, false, false);
  ASSERT_EQ(s->Width(), 8);
  ASSERT_EQ(s->Height(), 2);
  // Target x 7 maps to source x 7·4/8 = 3.5 and y 1 to 1·4/2 = 2, rounded down, hence Coord(3, 2).
  EXPECT_EQ(s->Pixels_vx24RGB(7, 1), test::Coord(3, 2));
  EXPECT_EQ(b.GetAtSize(8, 2, vxNull, false, false), s);  // cached
  b.SetPixels_vx24RGB(3, 2, MakeRGB(0, 0, 0));
  // The second call returns the same cached bitmap. Passing true for the fourth argument rebuilds
  // it, so the blackened source pixel shows through.
  EXPECT_EQ(b.GetAtSize(8, 2, vxNull, true, false)->Pixels_vx24RGB(7, 1), MakeRGB(0, 0, 0));
}

TEST(BitmapAssign, ClearAndFreeImage) {
  TVXBitmap b(4, 4, vx24RGB);
  b.AlphaChannel();
  b.Clear();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  b.Allocate(2, 2, vx24RGB);
  b.AlphaChannel();
  // FreeImage(false) frees only the pixels and keeps the channel, while FreeImage(true) frees the
  // channel too.
  b.FreeImage(false);
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_NE(b.AlphaChannelOpt(), nullptr);
  b.FreeImage(true);
  EXPECT_EQ(b.AlphaChannelOpt(), nullptr);
}

}  // namespace
}  // namespace vexilo
