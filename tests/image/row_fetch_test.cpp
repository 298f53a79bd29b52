// One colour per pixel value on every path that reads pixels: the pixel
// reader, the row readers, rendering (1:1 and stretched), resampling and
// conversion to 24-bit and grey.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/vx_settings.h"
#include "bitmap_test_util.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"
#include "image/vx_row_fetch.h"

namespace vexilo {
namespace {

using test::Gray;

template <typename T>
std::vector<uint8_t> Raw(const T& v) {
  std::vector<uint8_t> r(sizeof(T));
  std::memcpy(r.data(), &v, sizeof(T));
  return r;
}

struct Case {
  const char* name;
  TVXPixelFormat format;
  std::vector<uint8_t> raw;  // every pixel (vx1g: the whole first byte)
  TRGB read;
  int grey;  // what a conversion to vx8g gives; -1: RGB2Gray(read)
};

// A float grey reads trunc(v x 255), with everything outside 0..1 (NaN and
// magnitudes no integer holds among it) clamped first.
const float kInf = std::numeric_limits<float>::infinity();
const Case kCases[] = {
    {"1g set", vx1g, {0xFF}, Gray(255), 255},
    {"1g clear", vx1g, {0x00}, Gray(0), 0},
    {"8p", vx8p, {5}, MakeRGB(9, 8, 7), -1},
    {"8p past the palette", vx8p, {200}, Gray(0), 0},
    {"8g", vx8g, {90}, Gray(90), 90},
    {"16g", vx16g, {0xFF, 0x80}, Gray(0x80), 0x80},
    {"24RGB", vx24RGB, {1, 2, 3}, MakeRGB(3, 2, 1), -1},
    {"32RGB", vx32RGB, {1, 2, 3, 9}, MakeRGB(3, 2, 1), -1},
    {"32f half", vx32f, Raw(0.5f), Gray(127), 127},
    {"32f just below one", vx32f, Raw(0.999f), Gray(254), 254},
    {"32f one", vx32f, Raw(1.0f), Gray(255), 255},
    {"32f two", vx32f, Raw(2.0f), Gray(255), 255},
    {"32f 3.7e16", vx32f, Raw(3.7e16f), Gray(255), 255},
    {"32f 1e30", vx32f, Raw(1e30f), Gray(255), 255},
    {"32f +inf", vx32f, Raw(kInf), Gray(255), 255},
    {"32f -inf", vx32f, Raw(-kInf), Gray(0), 0},
    {"32f negative", vx32f, Raw(-0.25f), Gray(0), 0},
    {"32f NaN", vx32f, Raw(std::numeric_limits<float>::quiet_NaN()), Gray(0), 0},
    {"CMYK", vxCMYK, {255, 127, 0, 128}, MakeRGB(128, 63, 0), -1},
    {"48RGB", vx48RGB, Raw(TRGB48{0xAB00, 0x12FF, 0x0134}), MakeRGB(0xAB, 0x12, 0x01),
     RGB48ToGray16(TRGB48{0xAB00, 0x12FF, 0x0134}) >> 8},
    {"CIELab", vxCIELab, {0, 0, 0}, Gray(0), 0},
    {"CIELab white", vxCIELab, {255, 0, 0}, CIELab2RGB(TCIELab{255, 0, 0}), -1},
};

TEST(RowFetch, EveryPathReadsAPixelValueAlike) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int w = 9, h = 2;
    TVXBitmap b(w, h, c.format);
    if (c.format == vx8p) b.SetPalette(5, MakeRGB(9, 8, 7));
    for (int y = 0; y < h; ++y)
      if (c.format == vx1g)
        std::memset(b.ScanLine(y), c.raw[0], size_t(b.Rowlen()));
      else
        for (int x = 0; x < w; ++x) std::memcpy(b.GetSegment(y, x, 1), c.raw.data(), c.raw.size());

    EXPECT_EQ(b.Pixels(4, 1), c.read);
    const TVXRowFetch& f = VXRowFetch(c.format);
    std::vector<TRGB> row(w);
    f.RGB(b.ScanLine(0), 0, w, b.PaletteView(), row.data());
    const int32_t cols[] = {8, 0, 3, 3};
    f.RGBAt(b.ScanLine(1), cols, 4, b.PaletteView(), row.data() + 5);
    for (const TRGB& p : row) EXPECT_EQ(p, c.read);

    auto flat = [&](const TVXBitmap& d, const char* path) {
      ASSERT_EQ(d.PixelFormat(), vx24RGB) << path;
      for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) ASSERT_EQ(d.Pixels(x, y), c.read) << path << " " << x << "," << y;
    };
    for (int dw : {w, 23}) {  // 1:1 and stretched across (a column table)
      TVXBitmap d(dw, 5, vx24RGB);
      b.RenderToTVXBitmapEx(&d, 0, 0, dw, 5, 0, 0, w, h, false, 255, rfNone, vxlNormal, 1.0);
      flat(d, "render");
      TVXBitmap half(dw, 5, vx24RGB);  // the blend path reads through a buffer
      half.Fill(double(clBlack));
      b.RenderToTVXBitmapEx(&half, 0, 0, dw, 5, 0, 0, w, h, false, 255, rfNone, vxlMAX, 1.0);
      flat(half, "render max over black");
    }
    for (TResampleFilter filter : {rfFastLinear, rfLanczos3}) {
      TVXBitmap r(20, 3, vx24RGB);
      ResampleBitmapTo(&b, &r, nullptr, {}, filter);
      flat(r, "resample");
    }
    TVXBitmap as24(&b);
    as24.SetPixelFormat(vx24RGB);
    flat(as24, "conversion");
    TVXBitmap asGrey(&b);
    asGrey.SetPixelFormat(vx8g);
    EXPECT_EQ(asGrey.ScanLine(1)[w - 1], c.grey >= 0 ? c.grey : RGB2Gray(c.read));
  }
}

// Grey formats keep their own level whatever the colour coefficients; colour
// formats are weighed by them.
TEST(RowFetch, GreyOfGreyFormatsIgnoresTheCoefficients) {
  TVXGlobalSettings& g = VXGlobalSettings();
  const TVXGlobalSettings saved = g;
  g.RedToGrayCoef = 50, g.GreenToGrayCoef = 20, g.BlueToGrayCoef = 10;
  TVXBitmap f(2, 1, vx32f), c(2, 1, vx24RGB);
  f.SetPixels_vx32f(0, 0, 0.5f);
  c.SetPixels_vx24RGB(0, 0, MakeRGB(100, 100, 100));
  f.SetPixelFormat(vx8g);
  c.SetPixelFormat(vx8g);
  g = saved;
  EXPECT_EQ(f.ScanLine(0)[0], 127);
  EXPECT_EQ(c.ScanLine(0)[0], 80);
}

}  // namespace
}  // namespace vexilo
