// The dispatcher and the whole-bitmap resample: every filter on a 1 x 1
// source, fallbacks by pixel format, alpha, and TVXBitmap::Resample's size
// rules.
#include <gtest/gtest.h>

#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"
#include "resample_test_util.h"

namespace vexilo {
namespace {

using namespace resample_test;

// A 1 x 1 source has nothing to mix with, so every filter value from rfNone to rfWICCubicHQ must
// copy its colour and its alpha of 77 to all 35 destination pixels, and carry the alpha over as a
// channel still marked not full.
TEST(Resample, OnePixelSourceFillsTheDestinationUnderEveryFilter) {
  for (int f = rfNone; f <= rfWICCubicHQ; ++f) {
    TVXBitmap src(1, 1, vx24RGB);
    src.SetPixels(0, 0, MakeRGB(10, 200, 30));
    src.AlphaChannel()->ScanLine(0)[0] = 77;
    // Clearing the full flag on the source is what gives the final check on the destination's flag
    // something to prove.
    src.AlphaChannel()->SetFull(false);
    TVXBitmap dst(7, 5, vx24RGB);
    ResampleBitmap(&src, &dst, TResampleFilter(f));
    ASSERT_EQ(dst.Width(), 7);
    ASSERT_EQ(dst.PixelFormat(), vx24RGB) << f;
    ASSERT_NE(dst.AlphaChannelOpt(), nullptr);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        ASSERT_EQ(dst.Pixels(x, y), MakeRGB(10, 200, 30)) << "filter " << f;
        ASSERT_EQ(dst.AlphaChannelOpt()->ScanLine(y)[x], 77) << "filter " << f;
      }
    EXPECT_FALSE(dst.AlphaChannelOpt()->Full());
  }
}

TEST(Resample, EveryFilterKeepsAFlatImageFlat) {
  // rfNone is left out, and the projection filters are skipped because their output is vx1g (see
  // ProjectionKeepsThinLines), so a colour comparison would not apply.
  for (int f = rfTriangle; f <= rfWICCubicHQ; ++f) {
    if (f == rfProjectBW || f == rfProjectWB) continue;
    TVXBitmap src(13, 9, vx24RGB);
    src.Fill(double(RGBToColor(40, 50, 60)));
    // Both an enlargement (13 x 9 to 31 x 20) and a reduction (to 5 x 4) are tried, so the weights
    // must sum to exactly one either way for 40, 50, 60 to come back unchanged.
    for (auto [dw, dh] : {std::pair{31, 20}, std::pair{5, 4}}) {
      TVXBitmap dst(dw, dh, vx24RGB);
      ResampleBitmapTo(&src, &dst, nullptr, {}, TResampleFilter(f));
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) ASSERT_EQ(dst.Pixels(x, y), MakeRGB(40, 50, 60)) << f;
    }
  }
}

// The interpolating scalers align pixel centres: destination pixel i sits at
// source position (i + 0.5) * sw / dw.
TEST(Resample, ScalersAlignPixelCentres) {
  // Worked case: for {0, 100} to 4 pixels, destination 1 sits at 1.5 x 2 / 4 = 0.75, a quarter of
  // the way from source centre 0.5 to 1.5. Bilinear gives 25 there and nearest neighbour picks
  // source 0; destination 0 at 0.25 lies left of the first centre and reads 0.
  struct Case {
    TResampleFilter f;
    std::vector<int> src;
    int dw;
    std::vector<int> expected;
  } cases[] = {
      {rfWICNearestNeighbor, {10, 20, 30, 40}, 2, {20, 40}},
      {rfWICFant, {10, 20, 30, 40}, 2, {15, 35}},
      {rfWICFant, {10, 20, 30}, 2, {13, 27}},  // thirds: 10 + 20 / 2 over 1.5
      {rfWICLinear, {10, 20, 30, 40}, 2, {15, 35}},
      {rfBilinear, {10, 20, 30, 40}, 2, {15, 35}},
      {rfBilinear, {0, 100}, 4, {0, 25, 75, 100}},
      {rfWICNearestNeighbor, {0, 100}, 4, {0, 0, 100, 100}},
  };
  for (const Case& c : cases) {
    auto src = Grey24({c.src});
    TVXBitmap dst(c.dw, 1, vx24RGB);
    ResampleBitmapTo(src.get(), &dst, nullptr, {}, c.f);
    EXPECT_EQ(Row(dst, 0), c.expected) << int(c.f);
  }
}

TEST(Resample, SixteenBitGreyKeepsItsPrecision) {
  TVXBitmap src(2, 1, vx16g), dst(4, 1, vx16g);
  reinterpret_cast<uint16_t*>(src.ScanLine(0))[0] = 0;
  reinterpret_cast<uint16_t*>(src.ScanLine(0))[1] = 1001;
  // Fast linear gives 500 at index 1, half of 1001 truncated. Bilinear, which aligns centres,
  // gives 1001 / 4 = 250.25 as 250 and 0.75 x 1001 = 750.75 as 751. Values above 255 show the full
  // 16 bits survive.
  ResampleBitmapTo(&src, &dst, nullptr, {}, rfFastLinear);  // single-channel rules
  const uint16_t* d = reinterpret_cast<const uint16_t*>(dst.ScanLine(0));
  EXPECT_EQ((std::vector<int>{d[0], d[1], d[2], d[3]}), (std::vector<int>{0, 500, 1001, 1001}));
  ResampleBitmapTo(&src, &dst, nullptr, {}, rfBilinear);
  EXPECT_EQ((std::vector<int>{d[0], d[1], d[2], d[3]}), (std::vector<int>{0, 250, 751, 1001}));
}

// Asking for rfBilinear from a 48-bit source into a 24-bit destination must give exactly the bytes
// of rfFastLinear.
TEST(Resample, BilinearOnFormatsItDoesNotServeFallsBackToTheDefault) {
  TVXBitmap src(9, 6, vx48RGB);
  FillRandom(src, 11);
  TVXBitmap viaBilinear(20, 13, vx24RGB);
  ResampleBitmapTo(&src, &viaBilinear, nullptr, {}, rfBilinear);
  TVXBitmap viaDefault(20, 13, vx24RGB);
  ResampleBitmapTo(&src, &viaDefault, nullptr, {}, rfFastLinear);
  EXPECT_EQ(viaBilinear.PixelFormat(), vx24RGB);
  EXPECT_EQ(Bytes(viaBilinear), Bytes(viaDefault));
  // The same format pair is served by the 16-bit routine and stays 48-bit.
  TVXBitmap wide(20, 13, vx48RGB);
  // With a 48-bit destination, the same filter is expected to keep vx48RGB rather than drop to 24
  // bits.
  ResampleBitmapTo(&src, &wide, nullptr, {}, rfBilinear);
  EXPECT_EQ(wide.PixelFormat(), vx48RGB);
}

// A vx32RGB source with no alpha location set comes out as vx24RGB, and the flat colour must reach
// the last corner pixel (4, 4).
TEST(Resample, OtherFormatsAreResampledAsTwentyFourBit) {
  TVXBitmap src(10, 10, vx32RGB), dst(5, 5, vx32RGB);
  src.Fill(MakeRGBA(1, 2, 3, 255));
  ResampleBitmapTo(&src, &dst, nullptr, {}, rfFastLinear);
  EXPECT_EQ(dst.PixelFormat(), vx24RGB);
  EXPECT_EQ(dst.Pixels(4, 4), MakeRGB(1, 2, 3));
}

// Halving four columns pairs source 0 and 1 (alpha 0) and source 2 and 3 (alpha 255). Lanczos3 is
// requested, yet the exact 0 and 255 with the colour unchanged are what a box average gives, with
// no ringing.
TEST(Resample, AlphaInThePixelsIsResampledWithTheBoxScaler) {
  TVXBitmap src(4, 2, vx32RGB);
  src.SetAlphaLocation(iaRGBA);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixels_vx32RGB(x, y, MakeRGBA(200, 100, 0, uint8_t(x < 2 ? 0 : 255)));
  TVXBitmap dst(2, 1, vx32RGB);
  ResampleBitmap(&src, &dst, rfLanczos3);
  ASSERT_EQ(dst.PixelFormat(), vx32RGB);
  EXPECT_EQ(dst.AlphaLocation(), iaRGBA);
  EXPECT_EQ(dst.Pixels_vx32RGB(0, 0), MakeRGBA(200, 100, 0, 0));
  EXPECT_EQ(dst.Pixels_vx32RGB(1, 0), MakeRGBA(200, 100, 0, 255));
}

TEST(Resample, ProjectionKeepsThinLines) {
  // A one-pixel black line on white survives a 4x reduction with rfProjectBW
  // and vanishes with rfProjectWB.
  TVXBitmap src(16, 16, vx24RGB);
  src.Fill(double(clWhite));
  for (int y = 0; y < 16; ++y) src.SetPixels(6, y, MakeRGB(0, 0, 0));
  TVXBitmap bw(4, 4, vx24RGB), wb(4, 4, vx24RGB);
  ResampleBitmap(&src, &bw, rfProjectBW);
  ResampleBitmap(&src, &wb, rfProjectWB);
  // Projection sets the destination to vx1g whatever format it was created with.
  ASSERT_EQ(bw.PixelFormat(), vx1g);
  ASSERT_EQ(wb.PixelFormat(), vx1g);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Column j covers source columns 4 (j - 1) .. 4 j: the line is in column 2.
      EXPECT_EQ(bw.Pixels_vx1g(x, y), x != 2) << x << "," << y;
      // With rfProjectWB the one-pixel black line is outvoted by white, so every pixel is set.
      EXPECT_TRUE(wb.Pixels_vx1g(x, y));
    }
}

TEST(Resample, BilevelSourcesGiveTwentyFourBitImages) {
  TVXBitmap src(8, 8, vx1g);
  // 0xF0 sets the high four bits of each eight-pixel row.
  for (int y = 0; y < 8; ++y) src.ScanLine(y)[0] = 0xF0;  // left half white
  TVXBitmap dst(4, 4, vx1g);
  ResampleBitmap(&src, &dst, rfFastLinear);
  ASSERT_EQ(dst.PixelFormat(), vx24RGB);
  // Row 2 of the 4 x 4 result: the two left pixels come from the white half and the two right ones
  // from the black half.
  EXPECT_EQ(Row(dst, 2), (std::vector<int>{255, 255, 0, 0}));
  TVXBitmap grey(2, 2, vx24RGB);
  ReduceBilevelTo(&src, &grey);
  EXPECT_EQ(Row(grey, 0), (std::vector<int>{255, 0}));
  TVXBitmap half(1, 1, vx24RGB);
  ReduceBilevelTo(&src, &half);
  // One pixel averaging equal halves of 255 and 0 gives 127.5, expected as 128.
  EXPECT_EQ(Row(half, 0), (std::vector<int>{128}));
}

// TVXBitmap::Resample: the requested size is normalised before anything happens.
TEST(Resample, SizeRules) {
  // nw and nh are the requested sides; ew and eh are the sides expected after normalising. Worked
  // case: -1 for the width with a height of 100 keeps 400:200 and gives 200.
  struct Case {
    int w, h, nw, nh;
    bool aspect, shrinkOnly;
    int ew, eh;
  } cases[] = {
      {400, 200, -1, 100, false, false, 200, 100},
      {400, 200, 100, -1, false, false, 100, 50},
      {400, 200, 800, 100, false, true, 400, 200},   // ShrinkOnly: width grows
      {400, 200, 200, 100, false, true, 200, 100},
      {400, 200, 0, 50, false, false, 400, 50},      // 0: the current side
      {400, 200, -300, -100, false, false, 300, 100},
      {400, 200, 1, -1, false, false, 1, 1},         // 200 * 1 div 400 = 0 -> 1
      {400, 200, 100, 100, true, false, 100, 50},
      {400, 200, 1000, 100, true, false, 200, 100},
      {400, 200, -1, 100, true, false, 200, 100},    // aspect ignored with -1
      {400, 200, 0, 100, true, false, 400, 100},     // ... and with 0
      {3, 1000, 100, 100, true, false, 1, 100},      // each side at least 1
      {400, 200, 400, 200, false, false, 400, 200},
  };
  for (const Case& c : cases) {
    TVXBitmap b(c.w, c.h, vx24RGB);
    b.Fill(double(clRed));
    // Clearing the flag first lets the check below show that Resample sets it only when a side
    // actually changes.
    b.SetModified(false);
    b.Resample(c.nw, c.nh, rfFastLinear, c.aspect, c.shrinkOnly);
    EXPECT_EQ(b.Width(), c.ew) << c.nw << "x" << c.nh;
    EXPECT_EQ(b.Height(), c.eh) << c.nw << "x" << c.nh;
    EXPECT_EQ(b.Modified(), c.ew != c.w || c.eh != c.h);
    EXPECT_EQ(b.PixelFormat(), vx24RGB);
    // The bottom-right pixel still being red shows that the whole resized area was written.
    EXPECT_EQ(b.Pixels(b.Width() - 1, b.Height() - 1), TColor2TRGB(clRed));
  }
}

TEST(Resample, ScaleByAndAlphaFollow) {
  TVXBitmap b(10, 4, vx24RGB);
  b.SetOrigin(vxboTOPLEFT);
  FillRandom(b, 2);
  b.AlphaChannel()->Fill(200.0);
  b.AlphaChannel()->SetFull(false);
  // 10 x 4 scaled by 2.5 gives 25 x 10. The origin and the alpha channel follow, with the alpha
  // resized, keeping 200 at its far corner and its not-full flag.
  b.Resample(2.5, rfLanczos3);
  EXPECT_EQ(b.Width(), 25);
  EXPECT_EQ(b.Height(), 10);
  EXPECT_EQ(b.Origin(), vxboTOPLEFT);
  ASSERT_NE(b.AlphaChannelOpt(), nullptr);
  EXPECT_EQ(b.AlphaChannelOpt()->Width(), 25);
  EXPECT_EQ(b.AlphaChannelOpt()->ScanLine(9)[24], 200);
  EXPECT_FALSE(b.AlphaChannelOpt()->Full());
  // A factor of 0 leaves the size unchanged.
  b.Resample(0.0, rfLanczos3);
  EXPECT_EQ(b.Width(), 25);
  // The magnitude is used: 25 x 0.2 = 5 and 10 x 0.2 = 2.
  b.Resample(-0.2, rfNone);  // the absolute size
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Height(), 2);
  TVXBitmap empty;
  // Resampling an empty bitmap leaves it empty.
  empty.Resample(100, 100, rfFastLinear);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
}  // namespace vexilo
