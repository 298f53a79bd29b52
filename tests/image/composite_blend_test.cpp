// The per-pixel blend of every mode, checked against hand-computed values.
#include <gtest/gtest.h>

#include <vector>

#include "base/vx_settings.h"
#include "image/vx_blend.h"
#include "simd_levels.h"

using namespace vexilo;

namespace {

TRGB Gray(int v) { return TRGB{uint8_t(v), uint8_t(v), uint8_t(v)}; }

// Results of the per-channel modes for the corners (s, d) = (0,0), (0,255),
// (255,0), (255,255), on gray pixels.
struct CornerCase {
  TVXRenderOperation op;
  int r00, r0f, rf0, rff;
};

const CornerCase kCorners[] = {
    {vxlNormal, 0, 0, 255, 255},          {vxlAdd, 0, 255, 255, 255},
    {vxlSub, 0, 255, 255, 0},             {vxlDiv, 0, 255, 0, 1},
    {vxlMul, 0, 0, 0, 254},               {vxlOR, 0, 255, 255, 255},
    {vxlAND, 0, 0, 0, 255},               {vxlXOR, 0, 255, 255, 0},
    {vxlMAX, 0, 255, 255, 255},           {vxlMIN, 0, 0, 0, 255},
    {vxlAverage, 0, 127, 127, 255},       {vxlScreen, 0, 255, 255, 255},
    {vxlNegation, 0, 255, 255, 0},        {vxlExclusion, 0, 255, 255, 2},
    {vxlOverlay, 0, 255, 0, 255},         {vxlHardLight, 0, 0, 255, 255},
    {vxlSoftLight, 0, 255, 0, 255},       {vxlXFader, 0, 254, 0, 254},
    {vxlColorEdge, 0, 255, 255, 255},     {vxlColorBurn, 0, 0, 0, 255},
    {vxlInverseColorDodge, 0, 255, 255, 255}, {vxlInverseColorBurn, 0, 0, 0, 255},
    {vxlSoftDodge, 0, 128, 255, 255},     {vxlSoftBurn, 0, 255, 128, 255},
    {vxlReflect, 0, 255, 255, 255},       {vxlGlow, 0, 255, 255, 255},
    {vxlFreeze, 0, 0, 0, 255},            {vxlEat, 0, 0, 0, 255},
    {vxlSubtractive, 0, 0, 0, 254},       {vxlInterpolation, 0, 128, 128, 255},
    {vxlStamp, 0, 0, 254, 255},
    // On gray pixels hue and saturation are D's, lightness S's.
    {vxlHue, 0, 255, 0, 255},             {vxlSaturation, 0, 255, 0, 255},
    {vxlColor, 0, 255, 0, 255},           {vxlLuminosity, 0, 0, 255, 255},
    {vxlLuminosity2, 0, 0, 255, 255},
};

TEST(BlendTest, CornersOfTheGrayModes) {
  for (const CornerCase& c : kCorners) {
    SCOPED_TRACE(int(c.op));
    EXPECT_EQ(BlendPixel(Gray(0), Gray(0), 0, c.op), Gray(c.r00));
    EXPECT_EQ(BlendPixel(Gray(0), Gray(255), 0, c.op), Gray(c.r0f));
    EXPECT_EQ(BlendPixel(Gray(255), Gray(0), 0, c.op), Gray(c.rf0));
    EXPECT_EQ(BlendPixel(Gray(255), Gray(255), 0, c.op), Gray(c.rff));
  }
}

// Channel-mixing and stereo modes at the corners: S and D black or white.
struct MixCase {
  TVXRenderOperation op;
  int s, d, y;
  TRGB expected;
};

const MixCase kMix[] = {
    {vxlRed, 255, 0, 0, MakeRGB(255, 0, 0)},         {vxlRed, 0, 255, 0, MakeRGB(0, 255, 255)},
    {vxlGreen, 255, 0, 0, MakeRGB(0, 255, 0)},       {vxlGreen, 0, 255, 0, MakeRGB(255, 0, 255)},
    {vxlBlue, 255, 0, 0, MakeRGB(0, 0, 255)},        {vxlBlue, 0, 255, 0, MakeRGB(255, 255, 0)},
    {vxlStereoBW, 255, 0, 0, MakeRGB(0, 255, 255)},  {vxlStereoBW, 0, 255, 0, MakeRGB(255, 0, 0)},
    {vxlStereoBW, 255, 255, 0, Gray(255)},           {vxlStereoBW, 0, 0, 0, Gray(0)},
    {vxlStereoColor, 255, 0, 0, MakeRGB(0, 255, 255)}, {vxlStereoColor, 0, 255, 0, MakeRGB(255, 0, 0)},
    {vxlStereoRedGreen, 255, 255, 0, MakeRGB(255, 255, 0)},
    {vxlStereoRedGreen, 0, 0, 0, Gray(0)},
    // Dubois: white left eye alone is over-red (clamped), white right eye
    // over-cyan; both white sum to (1.0000003, 1, 1.0000045) -> white.
    {vxlStereoColorDubois, 0, 255, 0, MakeRGB(255, 0, 0)},
    {vxlStereoColorDubois, 255, 0, 0, MakeRGB(0, 255, 255)},
    {vxlStereoColorDubois, 255, 255, 0, Gray(255)},
    {vxlStereoColorDubois, 0, 0, 0, Gray(0)},
    {vxlStereoEven, 255, 0, 0, Gray(255)},           {vxlStereoEven, 255, 0, 1, Gray(0)},
    {vxlStereoEven, 0, 255, 6, Gray(0)},             {vxlStereoEven, 0, 255, 7, Gray(255)},
    {vxlStereoOdd, 255, 0, 0, Gray(0)},              {vxlStereoOdd, 255, 0, 1, Gray(255)},
    {vxlStereoOdd, 0, 255, 6, Gray(255)},            {vxlStereoOdd, 0, 255, 7, Gray(0)},
};

TEST(BlendTest, ChannelMixingAndStereoModes) {
  for (const MixCase& c : kMix) {
    SCOPED_TRACE(testing::Message() << int(c.op) << " s=" << c.s << " d=" << c.d << " y=" << c.y);
    EXPECT_EQ(BlendPixel(Gray(c.s), Gray(c.d), c.y, c.op), c.expected);
  }
}

// Values worked out by hand from the formulas.
struct ValueCase {
  TVXRenderOperation op;
  int s, d, expected;
};

const ValueCase kValues[] = {
    {vxlMul, 255, 255, 254},       {vxlScreen, 128, 128, 191},   {vxlAverage, 255, 0, 127},
    {vxlAverage, 0, 255, 127},     {vxlStamp, 100, 100, 44},     {vxlSubtractive, 200, 100, 44},
    {vxlNegation, 200, 100, 210},  {vxlExclusion, 255, 255, 2},  {vxlSub, 10, 250, 240},
    {vxlSub, 250, 10, 240},        {vxlDiv, 0, 77, 77},          {vxlDiv, 10, 77, 7},
    {vxlAdd, 200, 100, 255},       {vxlScreen, 0, 100, 100},     {vxlScreen, 100, 0, 100},
    // (255-200)(255-200) = 3025 -> 3025/255 = 11.86 -> 255 - 12 = 243
    {vxlScreen, 200, 200, 243},
    {vxlOverlay, 100, 200, 255 - ((155 * 55) >> 7)},  // 189
    {vxlOverlay, 100, 100, (100 * 100) >> 7},         // 78
    {vxlHardLight, 200, 100, 255 - ((55 * 155) >> 7)},
    // XFader 128, 64: m = 32, c = 255 - (191*127)/256 = 161; 32 + (129*64 >> 8) = 64
    {vxlXFader, 128, 64, 64},
    {vxlColorEdge, 128, 100, 201},     // 25600 div 127
    {vxlColorBurn, 128, 100, 0},       // 255 - 39680 div 128 = -55 -> 0
    {vxlColorBurn, 200, 200, 185},     // 255 - 14080 div 200 = 255 - 70
    {vxlSoftDodge, 200, 100, 185},     // s + d > 255: 255 - (55 * 128) div 100
    {vxlSoftBurn, 50, 100, 41},        // s+d <= 255: 6400 div 155 = 41
    {vxlReflect, 200, 100, 181},       // 10000 div 55
    {vxlGlow, 100, 200, 181},
    {vxlFreeze, 100, 200, 225},        // 255 - 3025 div 100 = 225
    {vxlEat, 200, 100, 225},
    {vxlStamp, 200, 200, 255},         {vxlStamp, 50, 100, 0},
    {vxlInterpolation, 128, 0, 64},    // T[128] + T[0] = 64 + 0
};

TEST(BlendTest, ValuesOfTheFormulas) {
  for (const ValueCase& c : kValues) {
    SCOPED_TRACE(testing::Message() << int(c.op) << " s=" << c.s << " d=" << c.d);
    EXPECT_EQ(BlendPixel(Gray(c.s), Gray(c.d), 0, c.op), Gray(c.expected));
  }
}

TEST(BlendTest, SoftLightInReals) {
  // S < 0.5: ((1 - 2S) D^2 + 2S D) x 255, truncated: s = 100, d = 200:
  // (55 * 40000 + 510 * 100 * 200) / 65025 = 12400000 / 65025 = 190.69 -> 190.
  EXPECT_EQ(BlendPixel(Gray(100), Gray(200), 0, vxlSoftLight), Gray(190));
  // S >= 0.5: sqrt(D)(2S - 1) + 2D(1 - S): s = 200, d = 64:
  // sqrt(64/255) * 145 + 2 * 64 * 55 / 255 = 72.64 + 27.61 = 100.25 -> 100.
  EXPECT_EQ(BlendPixel(Gray(200), Gray(64), 0, vxlSoftLight), Gray(100));
}

TEST(BlendTest, InterpolationTable) {
  const uint8_t* t = InterpolationTable();
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[255], 128);
  EXPECT_EQ(t[128], 64);  // 64.394
  EXPECT_EQ(t[64], 19);   // 64 - 64 cos(0.251 pi) = 18.86
  EXPECT_EQ(BlendPixel(Gray(255), Gray(64), 0, vxlInterpolation), Gray(147));
}

TEST(BlendTest, HslModesOnColours) {
  const TRGB red = MakeRGB(255, 0, 0), gray = Gray(128), blue = MakeRGB(0, 0, 255);
  // Luminosity of pure red (L = 0.5) on gray: gray 127.5 -> 128 (half to even).
  EXPECT_EQ(BlendPixel(red, gray, 0, vxlLuminosity), Gray(128));
  // Hue of red with the saturation of gray (0): stays gray.
  EXPECT_EQ(BlendPixel(red, gray, 0, vxlHue), gray);
  // Hue of blue on red keeps red's saturation and lightness: pure blue.
  EXPECT_EQ(BlendPixel(blue, red, 0, vxlHue), blue);
  // Colour of red on white (L = 1): white.
  EXPECT_EQ(BlendPixel(red, Gray(255), 0, vxlColor), Gray(255));
  // Colour of red on mid gray 128 (L = 0.50196): q = L + 1 - L = 1, p = 2L - 1.
  // r = 255, g = b = round(0.00392 * 255) = 1.
  EXPECT_EQ(BlendPixel(red, gray, 0, vxlColor), MakeRGB(255, 1, 1));
  // Saturation of gray on red: no saturation, gray of red's lightness 127.5 -> 128.
  EXPECT_EQ(BlendPixel(gray, red, 0, vxlSaturation), Gray(128));
}

TEST(BlendTest, Luminosity2KeepsGrayExact) {
  // Y of a gray value is the value itself, Cb = Cr = 128 exactly.
  for (int v : {0, 1, 127, 128, 254, 255})
    EXPECT_EQ(BlendPixel(Gray(v), Gray(200), 0, vxlLuminosity2), Gray(v)) << v;
  // Y of white onto red: Cb = 84 (84.6 truncated), Cr = 255; r = 255 + 178 -> 255,
  // g = 255 + 15.1 - 90.7 = 179.4 -> 179, b = 255 - 77.9 = 177.0 -> 177.
  EXPECT_EQ(BlendPixel(Gray(255), MakeRGB(255, 0, 0), 0, vxlLuminosity2), MakeRGB(255, 179, 177));
}

TEST(BlendTest, StereoBWUsesTheGlobalGrayCoefficients) {
  TVXGlobalSettings& g = VXGlobalSettings();
  const TRGB c = MakeRGB(100, 200, 50);  // gray (2100 + 14200 + 400) div 100 = 167
  EXPECT_EQ(BlendPixel(c, c, 0, vxlStereoBW), MakeRGB(167, 167, 167));
  const int saved = g.RedToGrayCoef;
  g.RedToGrayCoef = 121;  // (12100 + 14200 + 400) div 100 = 267 -> 255
  EXPECT_EQ(BlendPixel(c, Gray(0), 0, vxlStereoBW), MakeRGB(0, 255, 255));
  g.RedToGrayCoef = saved;
}

TEST(BlendTest, RowFunctionMatchesThePixelAndWorksInPlace) {
  TRGB S[3] = {Gray(10), MakeRGB(200, 100, 50), Gray(255)};
  TRGB D[3] = {Gray(250), MakeRGB(30, 60, 90), Gray(0)};
  for (int op = 0; op < VXRenderOperationCount; ++op) {
    TRGB in[3] = {D[0], D[1], D[2]};
    BlendRowFunction(TVXRenderOperation(op))(S, in, in, 3, 1);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(in[i], BlendPixel(S[i], D[i], 1, TVXRenderOperation(op))) << op << " " << i;
  }
}

class BlendKernelTest : public SimdLevelTest {};
VX_INSTANTIATE_SIMD_LEVELS(BlendKernelTest);

TEST_P(BlendKernelTest, AlphaUpdateDividesBy256AndFloors) {
  // d + floor((b - d) * a / 256): white over black at 255 gives 254, at 128 gives 127;
  // black over white at 1 gives 255 + floor(-255/256) = 254.
  {
    TRGB b[20], d[20];
    uint8_t a[20];
    for (int i = 0; i < 20; ++i) b[i] = Gray(255), d[i] = Gray(0), a[i] = 255;
    a[3] = 128, a[17] = 0, a[18] = 1;
    b[19] = Gray(0), d[19] = Gray(255), a[19] = 1;
    AlphaLerpRow(b, d, a, 20);
    EXPECT_EQ(d[0], Gray(254));
    EXPECT_EQ(d[3], Gray(127));
    EXPECT_EQ(d[16], Gray(254));  // past the 16-pixel block
    EXPECT_EQ(d[17], Gray(0));
    EXPECT_EQ(d[18], Gray(0));
    EXPECT_EQ(d[19], Gray(254));
    TRGB c[7];
    for (TRGB& p : c) p = Gray(200);
    TRGB w[7];
    for (TRGB& p : w) p = Gray(100);
    AlphaLerpRowConst(w, c, 32, 7);  // 200 + floor(-100 * 32 / 256) = 187.5 -> 187
    for (const TRGB& p : c) EXPECT_EQ(p, Gray(187));
  }
}

TEST_P(BlendKernelTest, MaxRowKeepsTheLargerByte) {
  // Lengths around the 16-byte blocks, values across the whole byte range.
  for (int n : {0, 1, 15, 16, 17, 37, 64}) {
    std::vector<uint8_t> s(size_t(n) + 1), d(size_t(n) + 1);
    for (int i = 0; i <= n; ++i) s[i] = uint8_t(i * 97 + 13), d[i] = uint8_t(i * 61 + 200);
    const std::vector<uint8_t> before = d;
    MaxBytesRow(s.data(), d.data(), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(d[i], std::max(s[i], before[i])) << n << ":" << i;
    EXPECT_EQ(d[n], before[n]) << "nothing past the row";
  }
}

}  // namespace
