// rfFastLinear: the exact values of its tables, centring shifts and runs, the
// single-channel rules, clip rectangles and progress reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "base/vx_math.h"

#include "image/vx_bitmap.h"
#include "image/vx_resample.h"
#include "resample_test_util.h"
#include "simd_levels.h"

namespace vexilo {
namespace {

using namespace resample_test;

std::vector<int> Stretch24(const std::vector<int>& row, int dw) {
  auto src = Grey24({row});
  TVXBitmap dst(dw, 1, vx24RGB);
  ResampleBitmapTo(src.get(), &dst, nullptr, {}, rfFastLinear);
  EXPECT_EQ(dst.PixelFormat(), vx24RGB);
  for (int c = 1; c < 3; ++c) EXPECT_EQ(Row(dst, 0, c), Row(dst, 0, 0));
  return Row(dst, 0);
}

std::vector<int> Stretch8(const std::vector<int>& row, int dw) {
  auto src = Grey8({row});
  TVXBitmap dst(dw, 1, vx8g);
  ResampleBitmapTo(src.get(), &dst, nullptr, {}, rfFastLinear);
  return Row(dst, 0);
}

// The formulas as written, one pixel at a time in extended precision: the
// oracle for the table-driven, integer and vector code.
std::vector<uint8_t> Reference(const TVXBitmap& src, int dw, int dh, bool single) {
  const int sw = src.Width(), sh = src.Height(), C = single ? 1 : 3;
  const double sx = double(Extended(dw) / sw), sy = double(Extended(dh) / sh);
  auto px = [&](int y, int x, int c) { return int(src.ScanLine(y)[x * C + c]); };
  std::vector<uint8_t> out(size_t(dw) * dh * C);
  if (sx == 1 && sy == 1) {
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw * C; ++x) out[size_t(y) * dw * C + x] = src.ScanLine(y)[x];
    return out;
  }
  const int cx = !single && sx > 1 ? int(Round(Extended(sx) * 0.5L - 0.5L)) : 0;
  const int cy = !single && sy > 1 ? int(Round(Extended(sy) * 0.5L - 0.5L)) : 0;
  std::vector<int> L(dw), R(dw);
  std::vector<double> F(dw);
  for (int j = 0; j < dw; ++j) {
    double f = double(Extended(j) / sx);
    L[j] = int(std::min<int64_t>(single ? Round(f) : Trunc(f), sw - 1));
    F[j] = double(Extended(f) - L[j]);
    Extended e = Extended(std::min(j + 1, dw - 1)) / sx + 1e-10L;
    R[j] = single ? int(Round(e)) : int(std::max<int64_t>(L[j], Trunc(e) - 1));
  }
  std::vector<int64_t> mid(size_t(sh) * dw * C);
  for (int y = 0; y < sh; ++y)
    for (int m = 0; m < dw; ++m)
      for (int c = 0; c < C; ++c) {
        int64_t v;
        if (sx > 1) {
          int k = std::max(0, m - cx), o = L[k], o2 = std::min(o + 1, sw - 1);
          v = Round(Extended(px(y, o, c)) + Extended(F[k]) * (px(y, o2, c) - px(y, o, c)));
        } else {
          int64_t sum = 0;
          for (int x = L[m]; x <= R[m]; ++x) sum += px(y, x, c);
          v = sum / (R[m] - L[m] + 1);
        }
        mid[(size_t(y) * dw + m) * C + c] = v;
      }
  for (int m = 0; m < dh; ++m)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < C; ++c) {
        auto at = [&](int64_t y) { return mid[(size_t(y) * dw + x) * C + c]; };
        int64_t v;
        if (sy > 1) {
          double o = double(Extended(m - cy) / sy);
          int64_t u = single ? Trunc(o) : std::max<int64_t>(0, Trunc(o));
          double t = double(Extended(o) - u);
          int64_t P = at(u), Q = u + 1 < sh ? at(u + 1) : P;
          v = Round(Extended(P) + Extended(Q - P) * Extended(t));
        } else {
          int64_t a, b;
          if (single) {
            a = Round(Extended(m) / sy);
            b = Round(Extended(std::min(m + 1, dh - 1)) / sy);
          } else {
            a = Trunc(Extended(m) / sy);
            b = std::max(a, Trunc(Extended(std::min(m + 1, dh - 1)) / sy) - 1);
          }
          int64_t sum = 0;
          for (int64_t y = a; y <= b; ++y) sum += at(y);
          v = sum / (b - a + 1);
        }
        out[(size_t(m) * dw + x) * C + c] = ClampByte(v);
      }
  return out;
}

class ResampleFastLinearLevels : public SimdLevelTest {};
VX_INSTANTIATE_SIMD_LEVELS(ResampleFastLinearLevels);

TEST_P(ResampleFastLinearLevels, MatchesTheFormulasOnManySizes) {
  std::mt19937 rng(77);
  const int sizes[][4] = {{960, 54, 1920, 108}, {192, 108, 96, 54}, {7, 5, 23, 17},  {33, 17, 100, 51},
                          {100, 51, 33, 17},    {64, 9, 64, 40},     {40, 64, 77, 64}, {13, 11, 91, 3},
                          {90, 7, 91, 8},       {5, 300, 300, 5},    {3, 3, 1000, 2}, {31, 29, 30, 30},
                          {40, 30, 100, 75},    {400, 20, 937, 47},  {300, 10, 1000, 100},
                          // 1.37x of a 1920-wide picture: most column fractions
                          // need the vector code's wide (two-part) weights.
                          {1920, 4, 2630, 6}};
  for (const auto& z : sizes)
    for (bool single : {false, true}) {
      TVXBitmap src(z[0], z[1], single ? vx8g : vx24RGB);
      FillRandom(src, rng());
      if (rng() % 2) {  // smooth content too, where ties are frequent
        for (int y = 0; y < src.Height(); ++y)
          for (int x = 0; x < src.Width() * (single ? 1 : 3); ++x) src.ScanLine(y)[x] = uint8_t((x * 5 + y * 3) & 0xFF);
      }
      TVXBitmap dst(z[2], z[3], single ? vx8g : vx24RGB);
      ResampleBitmapTo(&src, &dst, nullptr, {}, rfFastLinear);
      ASSERT_EQ(Bytes(dst), Reference(src, z[2], z[3], single))
          << z[0] << "x" << z[1] << " -> " << z[2] << "x" << z[3] << (single ? " single" : "");
      // With a progress callback the passes run in another order.
      TVXBitmap reported(z[2], z[3], single ? vx8g : vx24RGB);
      ResampleBitmapTo(&src, &reported, nullptr, [](void*, int) {}, rfFastLinear);
      ASSERT_EQ(Bytes(reported), Bytes(dst));
    }
}

TEST_P(ResampleFastLinearLevels, WideWeightsRoundAsTheExactOnes) {
  // At 1920 -> 2630, column 3 weighs source pixels 2 and 3 by w = 0.19011...,
  // a fraction that needs more than 14 bits: 192 + w * (0 - 192) = 155.498
  // rounds to 155, where w cut to 14 bits would give 156.
  TVXBitmap src(1920, 2, vx24RGB);
  for (int y = 0; y < 2; ++y) {
    std::memset(src.ScanLine(y), 0, size_t(1920) * 3);
    for (int c = 0; c < 3; ++c) src.ScanLine(y)[2 * 3 + c] = 192;
  }
  TVXBitmap dst(2630, 2, vx24RGB);
  ResampleBitmapTo(&src, &dst, nullptr, {}, rfFastLinear);
  EXPECT_EQ(dst.ScanLine(0)[3 * 3], 155);
  ASSERT_EQ(Bytes(dst), Reference(src, 2630, 2, false));
}

TEST(ResampleFastLinear, RowsOfTheTwentyFourBitFilter) {
  struct Case {
    std::vector<int> src;
    int dw;
    std::vector<int> expected;
  } cases[] = {
      {{0, 100}, 4, {0, 50, 100, 100}},
      {{0, 100}, 6, {0, 0, 33, 67, 100, 100}},   // 3x: one column of centring shift
      {{10, 20, 30, 40}, 2, {15, 30}},           // the last run is shorter
      {{0, 100, 0}, 6, {0, 50, 100, 50, 0, 0}},
      {{0, 100}, 10, {0, 0, 0, 20, 40, 60, 80, 100, 100, 100}},  // 5x: shift 2
      {{7, 9, 200}, 3, {7, 9, 200}},             // equal size copies
      {{1, 2}, 4, {1, 2, 2, 2}},                 // 1.5 rounds half to even
      {{2, 3}, 4, {2, 2, 3, 3}},                 // 2.5 rounds to 2
  };
  for (const Case& c : cases) EXPECT_EQ(Stretch24(c.src, c.dw), c.expected) << c.dw;
}

TEST(ResampleFastLinear, SingleChannelRoundsItsTablesAndExtrapolates) {
  // Column 3: f = 1.5 rounds to 2, F = -0.5, both neighbours are pixel 2.
  EXPECT_EQ(Stretch8({0, 100, 0}, 6), (std::vector<int>{0, 50, 100, 0, 0, 0}));
  // Rounded tables: column 1 has f = 0.5 -> L = 0 (half to even), F = 0.5.
  EXPECT_EQ(Stretch8({0, 100}, 4), (std::vector<int>{0, 50, 100, 100}));
  // A reduction shares the boundary pixel of neighbouring runs.
  EXPECT_EQ(Stretch8({10, 20, 30, 40}, 2), (std::vector<int>{20, 30}));
  // Extrapolated values leave the byte range and are clamped at the end.
  EXPECT_EQ(Stretch8({0, 100, 200, 50}, 8), (std::vector<int>{0, 50, 100, 255, 200, 125, 50, 50}));
  EXPECT_EQ(Stretch8({200, 100, 0, 250}, 8), (std::vector<int>{200, 150, 100, 0, 0, 125, 250, 250}));
  // The 24-bit filter interpolates where the single-channel one extrapolates.
  EXPECT_EQ(Stretch24({0, 100, 200, 50}, 8), (std::vector<int>{0, 50, 100, 150, 200, 125, 50, 50}));
}

TEST(ResampleFastLinear, TwentyToTwoUsesTheGuardOnColumnsButNotOnRows) {
  // Blue carries the column, green the row; every source pixel says where it is.
  TVXBitmap src(20, 20, vx24RGB);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      uint8_t* p = src.ScanLine(y) + 3 * x;
      p[0] = uint8_t(10 * x);
      p[1] = uint8_t(10 * y);
      p[2] = 0;
    }
  TVXBitmap dst(2, 2, vx24RGB);
  ResampleBitmapTo(&src, &dst, nullptr, {}, rfFastLinear);
  // Columns 0..9 (mean 45) and column 10 alone; rows 0..8 (mean 40) and row 9.
  EXPECT_EQ(Row(dst, 0, 0), (std::vector<int>{45, 100}));
  EXPECT_EQ(Row(dst, 1, 0), (std::vector<int>{45, 100}));
  EXPECT_EQ(Row(dst, 0, 1), (std::vector<int>{40, 40}));
  EXPECT_EQ(Row(dst, 1, 1), (std::vector<int>{90, 90}));
}

TEST(ResampleFastLinear, VerticalMagnificationExtrapolatesTheFirstRows) {
  // 1 x 2 -> 1 x 6: cy = 1, so row 0 has t = -1/3 and reaches below the first row.
  auto src = Grey24({{30}, {90}});
  TVXBitmap dst(1, 6, vx24RGB);
  ResampleBitmapTo(src.get(), &dst, nullptr, {}, rfFastLinear);
  std::vector<int> col;
  for (int y = 0; y < 6; ++y) col.push_back(dst.ScanLine(y)[0]);
  EXPECT_EQ(col, (std::vector<int>{10, 30, 50, 70, 90, 90}));
  // Clamped at 0 when the extrapolation goes negative.
  auto steep = Grey24({{0}, {255}});
  ResampleBitmapTo(steep.get(), &dst, nullptr, {}, rfFastLinear);
  EXPECT_EQ(dst.ScanLine(0)[0], 0);
}

// A clip rectangle computes exactly the pixels of a full render inside it and
// leaves the rest alone, for magnifications and reductions, in both forms.
TEST_P(ResampleFastLinearLevels, PartialRenderEqualsTheSamePartOfAFullRender) {
  struct Case {
    TVXPixelFormat fmt;
    int sw, sh, dw, dh;
    TRect clip;
  } cases[] = {
      {vx24RGB, 25, 19, 100, 76, {13, 7, 58, 40}},  // zoom 400
      {vx24RGB, 7, 5, 23, 17, {3, 2, 22, 9}},
      {vx24RGB, 61, 47, 17, 13, {4, 3, 11, 12}},
      {vx24RGB, 30, 20, 45, 12, {0, 0, 44, 5}},
      {vx8g, 25, 19, 100, 76, {13, 7, 58, 40}},
      {vx8g, 61, 47, 17, 13, {4, 3, 11, 12}},
      {vx8g, 7, 5, 23, 17, {3, 2, 22, 9}},
      {vx8g, 30, 20, 45, 12, {0, 3, 44, 11}},   // wider, shorter: runs share their boundary row
      {vx8g, 40, 40, 40, 13, {5, 0, 20, 12}},   // one axis keeps its size
      {vx16g, 25, 19, 100, 76, {13, 7, 58, 75}},
      {vx16g, 61, 47, 17, 13, {0, 12, 16, 12}},  // the last row alone
      {vx24RGB, 10, 10, 40, 40, {30, 30, 100, 100}},  // clamped into the image
  };
  for (const Case& c : cases) {
    TVXBitmap src(c.sw, c.sh, c.fmt);
    FillRandom(src, unsigned(c.sw * 31 + c.dw));
    TVXBitmap full(c.dw, c.dh, c.fmt), part(c.dw, c.dh, c.fmt);
    ResampleBitmapTo(&src, &full, nullptr, {}, rfFastLinear);
    FillBytes(part, 0xA5);
    ResampleBitmapTo(&src, &part, &c.clip, {}, rfFastLinear);
    const int bpp = src.BitCount() / 8;
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw * bpp; ++x) {
        bool inside = y >= c.clip.Top && y <= c.clip.Bottom && x / bpp >= c.clip.Left &&
                      x / bpp <= c.clip.Right;
        uint8_t expected = inside ? full.ScanLine(y)[x] : 0xA5;
        ASSERT_EQ(part.ScanLine(y)[x], expected) << c.sw << " x=" << x << " y=" << y;
      }
  }
}

TEST(ResampleFastLinear, WholeRectangleAndEmptyClips) {
  TVXBitmap src(9, 7, vx24RGB);
  FillRandom(src, 5);
  TVXBitmap a(20, 15, vx24RGB), b(20, 15, vx24RGB);
  ResampleBitmapTo(&src, &a, nullptr, {}, rfFastLinear);
  ResampleBitmapTo(&src, &b, &ResampleWholeRect, {}, rfFastLinear);
  EXPECT_EQ(Bytes(a), Bytes(b));
  FillBytes(b, 7);
  const TRect inverted{10, 10, 5, 5};
  ResampleBitmapTo(&src, &b, &inverted, {}, rfFastLinear);
  for (uint8_t v : Bytes(b)) ASSERT_EQ(v, 7);
}

TEST(ResampleFastLinear, ProgressReportsEachNewPercentageOnce) {
  TVXBitmap src(40, 30, vx24RGB), dst(100, 70, vx24RGB);
  FillRandom(src, 9);
  std::vector<int> seen;
  void* sender = &src;
  ResampleBitmapTo(&src, &dst, nullptr,
                   [&](void* s, int per) {
                     EXPECT_EQ(s, sender);
                     seen.push_back(per);
                   },
                   rfFastLinear, sender);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  // The last report follows destination row 69: Trunc(99 * 100 / 100.5) = 98.
  EXPECT_EQ(seen.back(), 98);
}

}  // namespace
}  // namespace vexilo
