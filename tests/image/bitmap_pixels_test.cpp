// Fill values, pixel read/write conversions per format, and the Full flag.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/vx_settings.h"
#include "bitmap_test_util.h"
#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

// Reads the BitCount / 8 bytes of one pixel, so it returns an empty vector for one-bit formats.
std::vector<uint8_t> RawPixel(const TVXBitmap& b, int x, int y) {
  const uint8_t* p = b.GetSegment(y, x, 1);
  return std::vector<uint8_t>(p, p + b.BitCount() / 8);
}

template <typename T>
std::vector<uint8_t> Bytes(const T& v) {
  std::vector<uint8_t> r(sizeof(T));
  std::memcpy(r.data(), &v, sizeof(T));
  return r;
}

struct FillCase {
  TVXPixelFormat format;
  double value;
  std::vector<uint8_t> pixel;  // raw bytes of every pixel
  bool full;
};

// Doubles are truncated (77.9 gives 77). vx24RGB stores B, G, R, while vx48RGB stores 16-bit R, G,
// B with each byte scaled by 257 (1 becomes 0x0101). Full is true only for the maximum value of
// the format; CMYK white does not count.
TEST(BitmapPixels, FillValuesPerFormat) {
  const FillCase cases[] = {
      {vx8g, 255, {255}, true},
      {vx8g, 77.9, {77}, false},
      {vx8p, 3, {3}, false},
      {vx16g, 65535, {0xFF, 0xFF}, true},
      {vx16g, 258, {0x02, 0x01}, false},
      {vx24RGB, double(clRed), {0, 0, 255}, false},
      {vx24RGB, double(clWhite), {255, 255, 255}, true},
      {vx24RGB, double(clBtnShadow), Bytes(TColor2TRGB(clBtnShadow)), false},
      {vx32f, 1.0, Bytes(1.0f), true},
      {vx32f, 0.25, Bytes(0.25f), false},
      {vxCMYK, double(clRed), {255, 0, 0, 255}, false},
      {vxCMYK, double(clWhite), {255, 255, 255, 255}, false},
      {vx48RGB, double(RGBToColor(255, 1, 0)), {0xFF, 0xFF, 0x01, 0x01, 0, 0}, false},
      {vx48RGB, double(clWhite), {255, 255, 255, 255, 255, 255}, false},
      {vxCIELab, double(clBlack), {0, 0, 0}, false},
      {vx32RGB, double(clRed), {0, 0, 255, 0}, false},
      {vx32RGB, double(clNone), {255, 255, 255, 0x1F}, true},
  };
  for (const auto& c : cases) {
    TVXBitmap b(3, 2, c.format);
    b.Fill(c.value);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(RawPixel(b, x, y), c.pixel) << "format " << int(c.format) << " value " << c.value;
    EXPECT_EQ(b.Full(), c.full) << "format " << int(c.format) << " value " << c.value;
  }
}

TEST(BitmapPixels, OneBitFillAndFullIgnoreRowPadding) {
  // 33 one-bit pixels use 8 bytes per row, and the 31 padding bits must not affect Fill, Full or
  // SyncFull.
  TVXBitmap b(33, 2, vx1g);
  b.Fill(1.0);
  EXPECT_TRUE(b.Full());
  EXPECT_TRUE(b.SyncFull());
  EXPECT_TRUE(b.Pixels_vx1g(32, 1));
  // Full is a flag a non-maximal write clears; SyncFull rescans the pixels.
  b.SetPixels_vx1g(32, 1, false);
  EXPECT_FALSE(b.Full());
  EXPECT_FALSE(b.SyncFull());
  b.Fill(0.0);
  EXPECT_FALSE(b.Pixels_vx1g(31, 0));
}

TEST(BitmapPixels, FillRectIsInclusiveClippedAndKeepsTheFourthByte) {
  TVXBitmap b(5, 4, vx32RGB);
  b.Fill(MakeRGBA(1, 2, 3, 44));
  // The rectangle is inclusive and clipped to the bitmap, so (3, 2)-(10, 10) on 5 x 4 covers x
  // 3..4 and y 2..3. Only the colour bytes change.
  b.FillRect(3, 2, 10, 10, double(clBlue));
  EXPECT_EQ(b.Pixels_vx32RGB(3, 2), MakeRGBA(0, 0, 255, 44));
  EXPECT_EQ(b.Pixels_vx32RGB(4, 3), MakeRGBA(0, 0, 255, 44));
  EXPECT_EQ(b.Pixels_vx32RGB(2, 2), MakeRGBA(1, 2, 3, 44));
  EXPECT_EQ(b.Pixels_vx32RGB(3, 1), MakeRGBA(1, 2, 3, 44));
  b.FillRect(4, 0, 1, 3, double(clRed));  // x1 > x2: nothing
  EXPECT_EQ(b.Pixels_vx32RGB(2, 0), MakeRGBA(1, 2, 3, 44));

  TVXBitmap g(1, 8, vx1g);
  g.FillRect(0, 2, 0, 4, 1);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(g.Pixels_vx1g(0, y), y >= 2 && y <= 4) << y;
}

struct ReadCase {
  TVXPixelFormat format;
  std::vector<uint8_t> raw;
  TRGB read;
};

TEST(BitmapPixels, ReadConvertsEveryFormatToRGB) {
  // Reading takes the high byte of 16-bit values: vx16g bytes {0xFF, 0x80} are 0x80FF, giving
  // 0x80. vx32f 0.5 gives 127.5 and reads 127, while 2.0 clamps to 255.
  const ReadCase cases[] = {
      {vx8g, {90}, MakeRGB(90, 90, 90)},
      {vx16g, {0xFF, 0x80}, MakeRGB(0x80, 0x80, 0x80)},
      {vx24RGB, {1, 2, 3}, MakeRGB(3, 2, 1)},
      {vx32RGB, {1, 2, 3, 9}, MakeRGB(3, 2, 1)},
      {vx32f, Bytes(0.5f), MakeRGB(127, 127, 127)},
      {vx32f, Bytes(2.0f), MakeRGB(255, 255, 255)},
      {vx48RGB, {0x00, 0xAB, 0xFF, 0x12, 0x34, 0x01}, MakeRGB(0xAB, 0x12, 0x01)},
      {vxCMYK, {255, 127, 0, 128}, MakeRGB(128, 63, 0)},
      {vxCIELab, {0, 0, 0}, MakeRGB(0, 0, 0)},
  };
  for (const auto& c : cases) {
    TVXBitmap b(2, 1, c.format);
    std::memcpy(b.GetSegment(0, 1, 1), c.raw.data(), c.raw.size());
    TRGB got = b.Pixels(1, 0);
    EXPECT_EQ(got, c.read) << "format " << int(c.format) << ": " << int(got.r) << "," << int(got.g)
                           << "," << int(got.b);
  }
  TVXBitmap p(1, 1, vx8p);
  p.SetPalette(5, MakeRGB(9, 8, 7));
  p.SetPixels_vx8(0, 0, 5);
  EXPECT_EQ(p.Pixels(0, 0), MakeRGB(9, 8, 7));
}

struct WriteCase {
  TVXPixelFormat format;
  TRGB value;
  std::vector<uint8_t> raw;
};

TEST(BitmapPixels, WriteConvertsRGBWithTheGrayCoefficients) {
  const TRGB c = MakeRGB(100, 50, 200);  // gray (2100 + 3550 + 1600) div 100 = 72
  const WriteCase cases[] = {
      {vx8g, c, {72}},
      {vx16g, c, Bytes(uint16_t(72 * 257))},
      {vx32f, c, Bytes(float(72.0L / 255.0L))},
      {vx24RGB, c, {200, 50, 100}},
      {vx32RGB, c, {200, 50, 100, 255}},
      {vx48RGB, c, Bytes(TRGB48{100 * 257, 50 * 257, 200 * 257})},
      {vxCMYK, c, Bytes(RGB2CMYK(c))},
      {vxCIELab, c, Bytes(RGB2CIELab(c))},
  };
  for (const auto& w : cases) {
    TVXBitmap b(2, 1, w.format);
    b.SetPixels(1, 0, w.value);
    EXPECT_EQ(RawPixel(b, 1, 0), w.raw) << "format " << int(w.format);
  }
  TVXBitmap g(8, 1, vx1g);
  g.SetPixels(3, 0, MakeRGB(0, 0, 1));
  g.SetPixels(4, 0, MakeRGB(0, 0, 0));
  // Bits are packed most significant first, so x = 3 is 0x80 >> 3 = 0x10. (0, 0, 1) sets it even
  // though its gray would be 0, and black clears x = 4.
  EXPECT_EQ(g.ScanLine(0)[0], 0x10);

  TVXGlobalSettings& s = VXGlobalSettings();
  // GreenToGrayCoef is global state and is restored after the check with the green term dropped.
  const int saved = s.GreenToGrayCoef;
  s.GreenToGrayCoef = 0;
  TVXBitmap h(1, 1, vx8g);
  h.SetPixels(0, 0, c);
  EXPECT_EQ(h.Pixels_vx8(0, 0), 37);  // (2100 + 1600) div 100
  s.GreenToGrayCoef = saved;
}

TEST(BitmapPixels, TypedWritersClearFull) {
  TVXBitmap b(2, 2, vx24RGB);
  b.Fill(double(clWhite));
  ASSERT_TRUE(b.Full());
  b.SetPixels_vx24RGB(0, 0, MakeRGB(255, 255, 255));
  // Writing the maximum value again keeps Full; any lower value clears it until SyncFull rescans.
  EXPECT_TRUE(b.Full());
  b.SetPixels_vx24RGB(0, 0, MakeRGB(255, 254, 255));
  EXPECT_FALSE(b.Full());
  EXPECT_FALSE(b.SyncFull());
  b.SetPixels_vx24RGB(0, 0, MakeRGB(255, 255, 255));
  EXPECT_TRUE(b.SyncFull());

  TVXBitmap q(1, 1, vx32RGB);
  q.Fill(MakeRGBA(255, 255, 255, 0));
  EXPECT_TRUE(q.Full());  // the fourth byte is not looked at
}

TEST(BitmapPixels, PaletteWriteMapsToTheNearestEntry) {
  TVXBitmap p(1, 1, vx8p);
  EXPECT_EQ(p.PaletteLength(), 256);
  // Only the 3 used entries are searched. (200, 10, 30) differs by (50, 10, 30) from entry 1, by
  // (200, 10, 30) from entry 0 and by (200, 10, 220) from entry 2.
  p.SetPaletteUsed(3);
  p.SetPalette(0, MakeRGB(0, 0, 0));
  p.SetPalette(1, MakeRGB(250, 0, 0));
  p.SetPalette(2, MakeRGB(0, 0, 250));
  p.SetPixels(0, 0, MakeRGB(200, 10, 30));
  EXPECT_EQ(p.Pixels_vx8(0, 0), 1);
}

TEST(BitmapPixels, FlipAndQueries) {
  TVXBitmap b(3, 2, vx24RGB);
  test::FillCoordinates(b);
  b.SetAlpha(0, 0, 1);
  // Flips move the alpha with the colour: the horizontal flip sends (0, 0) to (2, 0), and the
  // vertical flip then sends it to (2, 1).
  b.Flip(fdHorizontal);
  EXPECT_EQ(b.Pixels_vx24RGB(0, 0), test::Coord(2, 0));
  EXPECT_EQ(b.Alpha(2, 0), 1);
  b.Flip(fdVertical);
  EXPECT_EQ(b.Pixels_vx24RGB(0, 0), test::Coord(2, 1));
  EXPECT_EQ(b.Alpha(2, 1), 1);
  EXPECT_FALSE(b.IsBlank());
  EXPECT_FALSE(b.IsGrayScale());
  b.Fill(0.0);
  EXPECT_TRUE(b.IsAllBlack());
  EXPECT_TRUE(b.IsBlank());
  EXPECT_TRUE(b.IsGrayScale());
}

}  // namespace
}  // namespace vexilo
