// The kernel filters: integer contributions, known values, and bands of
// threads that give the same bytes as one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"
#include "image/vx_resample_internal.h"
#include "resample_test_util.h"
#include "simd_levels.h"

namespace vexilo {
namespace {

using namespace resample_test;
using resample_internal::BuildContributions;
using resample_internal::TContributionList;

const TResampleFilter kKernels[] = {rfTriangle, rfHermite, rfBell,    rfBSpline,
                                    rfLanczos3, rfMitchell, rfNearest, rfLinear};

// Every destination index gets source indices inside the image and weights
// whose sum, the divisor, is sound.
TEST(ResampleKernels, ContributionsStayInsideAndSumToOne) {
  const int sizes[][2] = {{10, 37}, {37, 10}, {1, 9}, {9, 1}, {100, 99}, {5, 5}, {640, 7}};
  for (TResampleFilter f : kKernels)
    for (const auto& sz : sizes) {
      const TContributionList l = BuildContributions(f, sz[0], sz[1]);
      ASSERT_EQ(int(l.Start.size()), sz[1] + 1);
      for (int i = 0; i < sz[1]; ++i) {
        int sum = 0, n = 0;
        for (int k = l.Start[i]; k < l.Start[i + 1]; ++k, ++n) {
          ASSERT_GE(l.Items[k].Pixel, 0);
          ASSERT_LT(l.Items[k].Pixel, sz[0]);
          ASSERT_NE(l.Items[k].Weight, 0);
          sum += l.Items[k].Weight;
        }
        ASSERT_GT(n, 0) << "filter " << int(f) << " " << sz[0] << "->" << sz[1] << " i=" << i;
        // Enlarging, the kernels are partitions of unity (Lanczos3 nearly);
        // reducing, the weights sample the widened kernel and only their sum,
        // the divisor, has to be positive.
        if (sz[1] >= sz[0])
          EXPECT_LE(std::abs(sum - 256), n / 2 + 4)
              << "filter " << int(f) << " " << sz[0] << "->" << sz[1] << " i=" << i;
        else
          EXPECT_GT(sum, 128) << "filter " << int(f) << " " << sz[0] << "->" << sz[1] << " i=" << i;
      }
    }
}

// The two passes as written, on the contributions: the oracle for the vector
// code.
std::vector<uint8_t> Reference(const TVXBitmap& src, int dw, int dh, TResampleFilter f, int C) {
  const int sw = src.Width(), sh = src.Height();
  const TContributionList cx = BuildContributions(f, sw, dw), cy = BuildContributions(f, sh, dh);
  auto apply = [](const TContributionList& l, int i, auto&& value) {
    int64_t s = 0, w = 0;
    for (int k = l.Start[i]; k < l.Start[i + 1]; ++k) {
      s += int64_t(l.Items[k].Weight) * value(l.Items[k].Pixel);
      w += l.Items[k].Weight;
    }
    return uint8_t(std::clamp<int64_t>(s / (w == 0 ? 256 : w), 0, 255));
  };
  std::vector<uint8_t> work(size_t(dw) * sh * C), out(size_t(dw) * dh * C);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < C; ++c)
        work[(size_t(y) * dw + x) * C + c] = apply(cx, x, [&](int n) { return src.ScanLine(y)[n * C + c]; });
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < C; ++c)
        out[(size_t(y) * dw + x) * C + c] = apply(cy, y, [&](int n) { return work[(size_t(n) * dw + x) * C + c]; });
  return out;
}

class ResampleKernelLevels : public SimdLevelTest {};
VX_INSTANTIATE_SIMD_LEVELS(ResampleKernelLevels);

TEST_P(ResampleKernelLevels, EveryKernelMatchesTheTwoPassesAsWritten) {
  const int sizes[][4] = {{61, 37, 23, 90}, {20, 20, 47, 13}, {100, 7, 33, 7}};
  unsigned seed = 1;
  for (TResampleFilter f : kKernels)
    for (const auto& z : sizes)
      for (TVXPixelFormat fmt : {vx24RGB, vx8g}) {
        TVXBitmap src(z[0], z[1], fmt), dst(z[2], z[3], fmt);
        FillRandom(src, seed++);
        ResampleBitmapTo(&src, &dst, nullptr, {}, f);
        ASSERT_EQ(Bytes(dst), Reference(src, z[2], z[3], f, fmt == vx8g ? 1 : 3))
            << "filter " << int(f) << " " << z[0] << "x" << z[1] << " -> " << z[2] << "x" << z[3];
      }
}

TEST(ResampleKernels, TriangleDoublingHalvesTheWeights) {
  // s = (5 - 1) / (3 - 1) = 2: index 1 sits between source 0 and 1.
  const TContributionList l = BuildContributions(rfTriangle, 3, 5);
  ASSERT_EQ(l.Start[2] - l.Start[1], 2);
  EXPECT_EQ(l.Items[l.Start[1]].Pixel, 0);
  EXPECT_EQ(l.Items[l.Start[1]].Weight, 128);
  EXPECT_EQ(l.Items[l.Start[1] + 1].Pixel, 1);
  EXPECT_EQ(l.Items[l.Start[1] + 1].Weight, 128);

  auto src = Grey24({{0, 100, 200}});
  TVXBitmap dst(5, 1, vx24RGB);
  ResampleBitmapTo(src.get(), &dst, nullptr, {}, rfTriangle);
  EXPECT_EQ(Row(dst, 0), (std::vector<int>{0, 50, 100, 150, 200}));
}

TEST(ResampleKernels, EdgesAreMirroredAndOvershootIsClamped) {
  // Lanczos3 rings around a step; the ringing is clamped into 0..255.
  auto src = Grey24({{0, 0, 0, 255, 255, 255}});
  TVXBitmap dst(16, 1, vx24RGB);
  ResampleBitmapTo(src.get(), &dst, nullptr, {}, rfLanczos3);
  const std::vector<int> r = Row(dst, 0);
  EXPECT_EQ(r.front(), 0);
  EXPECT_EQ(r.back(), 255);
  // Undershoot before the step and overshoot after it end at 0 and 255
  // instead of wrapping around.
  EXPECT_EQ(r[5], 0);
  EXPECT_EQ(r[6], 0);
  EXPECT_EQ(r[10], 255);
  EXPECT_GT(r[8], r[7]);
  // Mirroring at the left edge: index -1 reads source 1.
  const TContributionList l = BuildContributions(rfBSpline, 4, 4);
  for (int k = l.Start[0]; k < l.Start[1]; ++k) EXPECT_LE(l.Items[k].Pixel, 2);
}

TEST(ResampleKernels, OnGreyAndSixteenBitImagesTheChannelIsKept) {
  TVXBitmap g(30, 20, vx8g), gd(13, 41, vx8g);
  FillRandom(g, 3);
  ResampleBitmapTo(&g, &gd, nullptr, {}, rfMitchell);
  EXPECT_EQ(gd.PixelFormat(), vx8g);
  // A flat 16-bit image stays flat, at its full precision.
  TVXBitmap w(20, 10, vx16g), wd(33, 7, vx16g);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) reinterpret_cast<uint16_t*>(w.ScanLine(y))[x] = 40001;
  ResampleBitmapTo(&w, &wd, nullptr, {}, rfLanczos3);
  ASSERT_EQ(wd.PixelFormat(), vx16g);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 33; ++x) ASSERT_EQ(reinterpret_cast<uint16_t*>(wd.ScanLine(y))[x], 40001);
}

class ResampleThreads : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = VXGlobalSettings(); }
  void TearDown() override { VXGlobalSettings() = saved_; }
  TVXGlobalSettings saved_;
};

TEST_F(ResampleThreads, BandsGiveTheSameBytesAsOneThread) {
  struct Case {
    int sw, sh, dw, dh;
    TResampleFilter f;
    TVXPixelFormat fmt;
  } cases[] = {
      {400, 300, 173, 251, rfLanczos3, vx24RGB},
      {97, 61, 300, 199, rfMitchell, vx24RGB},
      {120, 90, 47, 301, rfBell, vx8g},
  };
  for (const Case& c : cases) {
    TVXBitmap src(c.sw, c.sh, c.fmt);
    FillRandom(src, unsigned(c.sw));
    VXGlobalSettings().ImageProcThreadsMinSize = 1000;
    VXGlobalSettings().ImageProcMaxThreads = 1;
    TVXBitmap one(c.dw, c.dh, c.fmt);
    ResampleBitmapTo(&src, &one, nullptr, {}, c.f);
    VXGlobalSettings().ImageProcMaxThreads = 4;
    TVXBitmap many(c.dw, c.dh, c.fmt);
    std::vector<int> seen;
    ResampleBitmapTo(&src, &many, nullptr, [&](void*, int per) { seen.push_back(per); }, c.f);
    EXPECT_EQ(Bytes(one), Bytes(many)) << c.sw;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
  }
}

}  // namespace
}  // namespace vexilo
