// Pixel format conversions and the CMYK / CIELab formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "bitmap_test_util.h"
#include "base/vx_math.h"
#include "image/vx_bitmap.h"

namespace vexilo {
namespace {

TEST(BitmapFormat, From24To32AndBackKeepsColoursAndTheAlphaChannel) {
  TVXBitmap b(3, 2, vx24RGB);
  test::FillCoordinates(b);
  b.SetAlpha(2, 1, 17);
  b.SetPixelFormat(vx32RGB);
  ASSERT_EQ(b.PixelFormat(), vx32RGB);
  EXPECT_EQ(b.Rowlen(), 12);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      TRGBA p = b.Pixels_vx32RGB(x, y);
      EXPECT_EQ((TRGB{p.b, p.g, p.r}), test::Coord(x, y));
      EXPECT_EQ(p.a, 255);
    }
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(2, 1), 17);
  b.SetPixels_vx32RGB(0, 0, MakeRGBA(9, 9, 9, 3));  // iaAlphaChannel: the 4th byte is no alpha
  b.SetPixelFormat(vx24RGB);
  EXPECT_EQ(b.Pixels_vx24RGB(0, 0), MakeRGB(9, 9, 9));
  EXPECT_EQ(b.Pixels_vx24RGB(2, 1), test::Coord(2, 1));
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(2, 1), 17);
  EXPECT_EQ(b.AlphaChannelOpt()->Pixels_vx8(0, 0), 255);
}

// Round trips through every other format: lossless ones must give the colours
// back exactly, the others within their precision.
TEST(BitmapFormat, RoundTripsThroughEveryFormat) {
  struct Case {
    TVXPixelFormat via;
    int tolerance;  // -1: colours become gray
  };
  const Case cases[] = {{vx32RGB, 0}, {vx48RGB, 0}, {vx8p, 0}, {vxCMYK, 2},
                        {vxCIELab, 3}, {vx8g, -1}, {vx16g, -1}, {vx32f, -1}};
  for (const auto& c : cases) {
    TVXBitmap b(6, 3, vx24RGB);
    test::FillCoordinates(b);
    TVXBitmap ref(&b);
    b.SetPixelFormat(c.via);
    ASSERT_EQ(b.PixelFormat(), c.via);
    b.SetPixelFormat(vx24RGB);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 6; ++x) {
        TRGB want = ref.Pixels(x, y), got = b.Pixels(x, y);
        if (c.tolerance < 0) {
          uint8_t g = RGB2Gray(want);
          EXPECT_EQ(got, MakeRGB(g, g, g)) << "via " << int(c.via);
        } else {
          EXPECT_LE(std::abs(got.r - want.r), c.tolerance) << "via " << int(c.via);
          EXPECT_LE(std::abs(got.g - want.g), c.tolerance) << "via " << int(c.via);
          EXPECT_LE(std::abs(got.b - want.b), c.tolerance) << "via " << int(c.via);
        }
      }
  }
}

TEST(BitmapFormat, GrayFormatsKeepTheirDepthBetweenEachOther) {
  TVXBitmap b(2, 1, vx16g);
  b.SetPixels_vx16g(0, 0, 0x1234);
  b.SetPixels_vx16g(1, 0, 65535);
  b.SetPixelFormat(vx32f);
  EXPECT_FLOAT_EQ(b.Pixels_vx32f(0, 0), float(0x1234 / 65535.0L));
  b.SetPixelFormat(vx48RGB);
  EXPECT_EQ(b.Pixels_vx48RGB(0, 0), (TRGB48{0x1234, 0x1234, 0x1234}));
  b.SetPixelFormat(vx16g);
  EXPECT_EQ(b.Pixels_vx16g(0, 0), 0x1234);
  EXPECT_EQ(b.Pixels_vx16g(1, 0), 65535);
}

TEST(BitmapFormat, ToOneBitUsesTheDitherMethod) {
  TVXBitmap b(16, 16, vx8g);
  b.Fill(100.0);
  b.SetPixels_vx8(0, 0, 200);
  TVXBitmap t(&b);
  t.SetDefaultDitherMethod(vxThreshold);
  t.SetPixelFormat(vx1g);
  EXPECT_TRUE(t.Pixels_vx1g(0, 0));
  EXPECT_FALSE(t.Pixels_vx1g(5, 5));
  for (TVXDitherMethod m : {vxOrdered, vxDithering}) {
    TVXBitmap d(&b);
    d.SetPixels_vx8(0, 0, 100);
    d.SetDefaultDitherMethod(m);
    d.SetPixelFormat(vx1g);
    int on = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) on += d.Pixels_vx1g(x, y);
    // Gray 100 of 255 lights about 39 % of 256 pixels.
    EXPECT_NEAR(on, 100, 8) << "method " << int(m);
  }
}

TEST(BitmapFormat, ManyColoursToPaletteUseAUniformPalette) {
  TVXBitmap b(32, 32, vx24RGB);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) b.SetPixels_vx24RGB(x, y, MakeRGB(uint8_t(x * 8), uint8_t(y * 8), 90));
  b.SetPixelFormat(vx8p);
  EXPECT_EQ(b.PaletteUsed(), 256);
  TRGB p = b.Pixels(31, 0);  // (248, 0, 90)
  EXPECT_LE(std::abs(p.r - 248), 19);
  EXPECT_LE(std::abs(p.b - 90), 43);
}

TEST(BitmapFormat, CMYKFormula) {
  EXPECT_EQ(RGB2CMYK(MakeRGB(0, 0, 0)), (TCMYK{255, 255, 255, 0}));
  EXPECT_EQ(RGB2CMYK(MakeRGB(128, 64, 0)), (TCMYK{255, 127, 0, 128}));
  EXPECT_EQ(RGB2CMYK(MakeRGB(255, 255, 255)), (TCMYK{255, 255, 255, 255}));
  EXPECT_EQ(CMYK2RGB(TCMYK{255, 127, 0, 128}), MakeRGB(128, 63, 0));
}

TEST(BitmapFormat, CIELabFormula) {
  struct Case {
    TRGB rgb;
    TCIELab lab;
  };
  // sRGB red is L 53.24, a 80.09, b 67.20; blue L 32.30, a 79.19, b -107.86;
  // l is L * 2.55 truncated, a and b truncated toward zero.
  const Case cases[] = {
      {MakeRGB(0, 0, 0), {0, 0, 0}},
      {MakeRGB(255, 0, 0), {135, 80, 67}},
      {MakeRGB(0, 0, 255), {82, 79, -107}},
  };
  for (const auto& c : cases) {
    TCIELab got = RGB2CIELab(c.rgb);
    EXPECT_EQ(got, c.lab) << int(got.l) << "," << int(got.a) << "," << int(got.b);
  }
  TCIELab white = RGB2CIELab(MakeRGB(255, 255, 255));
  EXPECT_GE(white.l, 254);
  EXPECT_EQ(white.a, 0);
  EXPECT_EQ(white.b, 0);
  TRGB back = CIELab2RGB(TCIELab{135, 80, 67});
  EXPECT_GE(back.r, 252);
  EXPECT_LE(back.g, 6);
  EXPECT_LE(back.b, 6);
}

// Lab to RGB and the linear values of RGB to Lab, with a power per channel as
// the formulas are written: the tables must give exactly the same bytes.
namespace lab_formula {
Extended FInv(Extended f) {
  const Extended f3 = f * f * f;
  return f3 > 0.008856L ? f3 : (f - 16.0L / 116.0L) / 7.787L;
}
uint8_t Encode(Extended v) {
  v = v > 0.0031308L ? 1.055L * std::pow(v, 1.0L / 2.4L) - 0.055L : 12.92L * v;
  return ClampByte(Round(v * 255.0L));
}
TRGB ToRGB(TCIELab c) {
  const Extended L = Extended(c.l) * 100.0L / 255.0L;
  const Extended fy = (L + 16.0L) / 116.0L, fx = fy + Extended(c.a) / 500.0L, fz = fy - Extended(c.b) / 200.0L;
  const Extended X = 0.95047L * FInv(fx), Y = FInv(fy), Z = 1.08883L * FInv(fz);
  return MakeRGB(Encode(3.2406L * X - 1.5372L * Y - 0.4986L * Z),
                 Encode(-0.9689L * X + 1.8758L * Y + 0.0415L * Z),
                 Encode(0.0557L * X - 0.204L * Y + 1.057L * Z));
}
}  // namespace lab_formula

TEST(BitmapFormat, CIELabTablesGiveTheFormulasBytes) {
  // Every (l, a) and, as a runs through its values, every (l, b); both ends of b.
  int wrong = 0;
  for (int l = 0; l < 256; ++l)
    for (int a = -128; a < 128; ++a)
      for (int b : {(l * 7 + a * 13) % 256 & 255, 0, 255}) {
        const TCIELab c{uint8_t(l), int8_t(a), int8_t(b - 128)};
        if (!(CIELab2RGB(c) == lab_formula::ToRGB(c)) && ++wrong < 5) ADD_FAILURE() << l << " " << a << " " << b - 128;
      }
  EXPECT_EQ(wrong, 0);
  // RGB to Lab reads the linear value of each byte from a table.
  for (int v = 0; v < 256; ++v) {
    const Extended x = Extended(v) / 255.0L;
    const Extended lin = x <= 0.04045L ? x / 12.92L : std::pow((x + 0.055L) / 1.055L, 2.4L);
    const Extended Y = 0.212671L * lin + 0.71516L * lin + 0.072169L * lin;
    const Extended L = Y > 0.008856L ? 116.0L * std::cbrt(Y) - 16.0L : 903.3L * Y;
    EXPECT_EQ(RGB2CIELab(MakeRGB(uint8_t(v), uint8_t(v), uint8_t(v))).l, ClampByte(Trunc(L * 2.55L))) << v;
  }
}

}  // namespace
}  // namespace vexilo
