// Row layout, origin, storage and the life of a bitmap.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/vx_settings.h"
#include "bitmap_test_util.h"
#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

// Alignment is in bits: each row's length in bits is rounded up to a multiple of it, and rowlen is
// the resulting byte count.
struct RowlenCase {
  int width;
  TVXPixelFormat format;
  int alignment;
  int64_t rowlen;
};

TEST(BitmapLayout, RowlenFollowsWidthBitsAndAlignment) {
  // Worked cases: 33 one-bit pixels are 33 bits, rounded to 64 at 32-bit alignment, giving 8
  // bytes. Five vx48RGB pixels are 240 bits, padded to 256, giving 32 bytes. Nine one-bit pixels
  // at 8-bit alignment are 16 bits, giving 2 bytes. Five 24-bit pixels at 64-bit alignment are 120
  // bits, padded to 128, giving 16 bytes.
  const RowlenCase cases[] = {
      {1, vx24RGB, 32, 4},  {3, vx24RGB, 32, 12}, {33, vx1g, 32, 8},   {32, vx1g, 32, 4},
      {7, vx8g, 32, 8},     {1, vx16g, 32, 4},    {5, vx48RGB, 32, 32}, {2, vx32RGB, 32, 8},
      {3, vxCIELab, 32, 12}, {3, vx32f, 32, 12},  {3, vx24RGB, 8, 9},   {3, vx8g, 16, 4},
      {9, vx1g, 8, 2},      {5, vx24RGB, 64, 16},
  };
  for (const auto& c : cases) {
    TVXBitmap b;
    // The alignment is set before Allocate so that the first layout already uses it.
    b.SetBitAlignment(c.alignment);
    ASSERT_TRUE(b.Allocate(c.width, 3, c.format));
    EXPECT_EQ(b.Rowlen(), c.rowlen) << c.width << " px, format " << int(c.format) << ", align "
                                    << c.alignment;
    EXPECT_EQ(b.BitCount(), VXBitCount(c.format));
  }
}

TEST(BitmapLayout, BottomLeftBlockHoldsBottomRowFirstAndOriginFlipKeepsPicture) {
  TVXBitmap b(5, 4, vx8g);
  ASSERT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.Origin(), vxboBOTTOMLEFT);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Memory()) % 64, 0u);
  // Bottom-left origin stores the last picture row at Memory() and row 0 highest in the block,
  // Rowlen bytes per row apart.
  EXPECT_EQ(b.ScanLine(0) - b.ScanLine(b.Height() - 1), b.Rowlen() * (b.Height() - 1));
  EXPECT_EQ(b.ScanLine(b.Height() - 1), b.Memory());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) b.SetPixels_vx8(x, y, uint8_t(10 * y + x));
  // An alpha value off the diagonal checks that the origin change reorders the alpha rows as well.
  b.AlphaChannel()->SetPixels_vx8(1, 0, 33);

  // Changing the origin moves the rows in memory so every (x, y) keeps its value; only the
  // addressing turns around.
  b.SetOrigin(vxboTOPLEFT);
  EXPECT_EQ(b.ScanLine(0), b.Memory());
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), b.Rowlen());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Pixels_vx8(x, y), 10 * y + x);
  // The alpha channel takes the same origin and keeps its picture too.
  EXPECT_EQ(b.AlphaChannelOpt()->Origin(), vxboTOPLEFT);
  EXPECT_EQ(b.AlphaChannelOpt()->ScanLine(0), b.AlphaChannelOpt()->Memory());
  EXPECT_EQ(b.Alpha(1, 0), 33);
}

TEST(BitmapLayout, GetSegmentAddressesAPixelOfARow) {
  TVXBitmap b(10, 3, vx48RGB);
  // GetSegment takes (row, x, count). A vx48RGB pixel is 6 bytes, so x = 4 is at byte 24. For
  // one-bit pixels x = 17 falls in byte 17 div 8 = 2.
  EXPECT_EQ(b.GetSegment(2, 4, 1), b.ScanLine(2) + 24);
  EXPECT_EQ(b.GetRow(1), b.ScanLine(1));
  b.FreeRow(1);
  TVXBitmap g(20, 2, vx1g);
  EXPECT_EQ(g.GetSegment(1, 17, 1), g.ScanLine(1) + 2);
}

TEST(BitmapLayout, SizeSettersKeepTopLeftContentAndOrigin) {
  for (TVXBitmapOrigin origin : {vxboBOTTOMLEFT, vxboTOPLEFT}) {
    TVXBitmap b(6, 5, vx24RGB);
    b.SetOrigin(origin);
    test::FillCoordinates(b);
    b.AlphaChannel()->SetPixels_vx8(2, 3, 9);
    // Width shrinks from 6 to 4 and height grows from 5 to 7, so the kept 4 x 5 block must survive
    // both calls in either origin.
    b.SetWidth(4);
    b.SetHeight(7);
    EXPECT_EQ(b.Origin(), origin);
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 7);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixels_vx24RGB(x, y), test::Coord(x, y));
    ASSERT_NE(b.AlphaChannelOpt(), nullptr);
    EXPECT_EQ(b.AlphaChannelOpt()->Width(), 4);
    EXPECT_EQ(b.AlphaChannelOpt()->Height(), 7);
    EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(2, 3), 9);
  }
}

TEST(BitmapLayout, BitAlignmentChangeRelaysRowsAndKeepsPixels) {
  TVXBitmap b(3, 4, vx24RGB);
  test::FillCoordinates(b);
  // At 8-bit alignment, 3 pixels of 24 bits are exactly 72 bits, so no padding is left and rows
  // are 9 bytes.
  b.SetBitAlignment(8);
  EXPECT_EQ(b.Rowlen(), 9);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.Pixels_vx24RGB(x, y), test::Coord(x, y));
  // An alignment of 12 raises EVXException.
  EXPECT_THROW(b.SetBitAlignment(12), EVXException);
}

TEST(BitmapLayout, LocationDefaultsToFileAndSmallImagesLandInMemory) {
  TVXBitmap b;
  EXPECT_EQ(b.Location(), vxFile);
  ASSERT_TRUE(b.Allocate(8, 8, vx24RGB));
  EXPECT_EQ(b.Location(), vxMemory);
  test::FillCoordinates(b);
  b.SetLocation(vxFile);  // small: the size rule puts it back in memory
  EXPECT_EQ(b.Location(), vxMemory);
  EXPECT_EQ(b.Pixels_vx24RGB(5, 6), test::Coord(5, 6));
}

TEST(BitmapLayout, MinFileSizeComesFromTheGlobalSettings) {
  TVXGlobalSettings& s = VXGlobalSettings();
  // DefMinFileSize is process-wide, so it is saved and put back for the tests that follow; -1
  // still yields a positive minimum.
  const int64_t saved = s.DefMinFileSize;
  s.DefMinFileSize = 12345;
  EXPECT_EQ(TVXBitmap().MinFileSize(), 12345);
  s.DefMinFileSize = -1;
  EXPECT_GT(TVXBitmap().MinFileSize(), 0);
  s.DefMinFileSize = saved;
}

TEST(BitmapLayout, EncapsulatedMemoryIsAddressedAndNeverFreed) {
  std::vector<uint8_t> block(size_t(4 * 3), 0);
  block[4] = 42;  // second row of the block
  {
    TVXBitmap b;
    // With a 4-pixel-wide vx8g block and top-left origin, pixel (x, y) is block[y * 4 + x], so (0,
    // 1) is block[4] and (3, 2) is block[11].
    b.EncapsulateMemory(block.data(), 4, 3, vx8g, true, vxboTOPLEFT);
    EXPECT_TRUE(b.EncapsulatedFromMemory());
    EXPECT_EQ(b.Pixels_vx8(0, 1), 42);
    b.SetPixels_vx8(3, 2, 7);
    EXPECT_EQ(block[11], 7);
    b.Allocate(5, 5, vx8g);  // reallocation forgets the caller's block
    EXPECT_FALSE(b.EncapsulatedFromMemory());
  }
  EXPECT_EQ(block[4], 42);  // still the caller's (ASan would flag a free)
}

// Construction never sets Modified. Fill sets it and fires OnChanged once with the bitmap as
// sender. SetModified(false) fires nothing, while SetModified(true) fires again.
TEST(BitmapLayout, ConstructorsLeaveModifiedFalseAndChangesNotify) {
  TVXBitmap a(4, 4, vx24RGB);
  TVXBitmap b(4, 4, clRed, 128);
  TVXBitmap c(&b);
  EXPECT_FALSE(a.Modified());
  EXPECT_FALSE(b.Modified());
  EXPECT_FALSE(c.Modified());
  int calls = 0;
  TVXBitmap* sender = nullptr;
  a.OnChanged = [&](TVXBitmap* s) {
    ++calls;
    sender = s;
  };
  a.Fill(0.0);
  EXPECT_TRUE(a.Modified());
  EXPECT_TRUE(a.Modified_UpdateLayer());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, &a);
  a.SetModified(false);
  EXPECT_FALSE(a.Modified());
  EXPECT_EQ(calls, 1);
  a.SetModified(true);
  EXPECT_EQ(calls, 2);
}

TEST(BitmapLayout, RectConstructorCopiesInclusiveRectangleWithAlpha) {
  TVXBitmap src(10, 8, vx24RGB);
  test::FillCoordinates(src);
  src.SetAlpha(3, 2, 50);
  // The rectangle is inclusive: x 2..5 and y 1..3 give 4 x 3. Alpha is copied, and pixels never
  // given alpha read 255.
  TVXBitmap part(&src, Rect(2, 1, 5, 3));
  ASSERT_EQ(part.Width(), 4);
  ASSERT_EQ(part.Height(), 3);
  EXPECT_EQ(part.Pixels_vx24RGB(0, 0), test::Coord(2, 1));
  EXPECT_EQ(part.Pixels_vx24RGB(3, 2), test::Coord(5, 3));
  ASSERT_NE(part.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(part.AlphaChannelOpt()->Pixels_vx8(1, 1), 50);
  EXPECT_EQ(part.AlphaChannelOpt()->Pixels_vx8(0, 0), 255);
}

}  // namespace
}  // namespace vexilo
