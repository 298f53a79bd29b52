/*
 * Checks that long double values convert to integers by rounding half to even and by truncating
 * toward zero, with saturation and NaN handling. It also checks the system colour table, sets
 * addressed by element ordinal, and end-exclusive rectangles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/vx_math.h"
#include "base/vx_types.h"

using namespace vexilo;

TEST(Rounding, HalfToEvenAndTruncTowardZero) {
  struct Case {
    long double v;
    int64_t round, trunc;
  } cases[] = {
      {0.5L, 0, 0},   {1.5L, 2, 1},   {2.5L, 2, 2},     {-0.5L, 0, 0},   {-1.5L, -2, -1},
      {-2.5L, -2, -2}, {2.4999L, 2, 2}, {2.5001L, 3, 2}, {-2.7L, -3, -2}, {1e10L + 0.5L, 10000000000LL, 10000000000LL},
  };
  // Round sends ties to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2. Trunc drops
  // the fraction toward zero, so -2.7 truncates to -2 but rounds to -3.
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.v), c.round) << double(c.v);
    EXPECT_EQ(Trunc(c.v), c.trunc) << double(c.v);
  }
}

TEST(Rounding, ConversionsSaturateAndNaNGivesZero) {
  const long double inf = INFINITY, nan = NAN;
  struct Case {
    long double v;
    int64_t round64;
    int32_t round32, trunc32;
  } cases[] = {
      {nan, 0, 0, 0},
      {inf, INT64_MAX, INT32_MAX, INT32_MAX},
      {-inf, INT64_MIN, INT32_MIN, INT32_MIN},
      {1e30L, INT64_MAX, INT32_MAX, INT32_MAX},
      {-1e300L, INT64_MIN, INT32_MIN, INT32_MIN},
      {kTwoPow63, INT64_MAX, INT32_MAX, INT32_MAX},
      {-kTwoPow63, INT64_MIN, INT32_MIN, INT32_MIN},
      {2147483647.5L, 2147483648LL, INT32_MAX, INT32_MAX},
      {-2147483648.7L, -2147483649LL, INT32_MIN, INT32_MIN},
      {-2147483647.2L, -2147483647LL, -2147483647, -2147483647},
  };
  // Values out of range clamp to the limits of the target type. For example, 2147483647.5 rounds
  // to 2147483648 in 64 bits but saturates at INT32_MAX in 32.
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.v), c.round64) << double(c.v);
    EXPECT_EQ(RoundI(c.v), c.round32) << double(c.v);
    EXPECT_EQ(TruncI(c.v), c.trunc32) << double(c.v);
  }
  EXPECT_EQ(Trunc(nan), 0);
  EXPECT_EQ(Trunc(-inf), INT64_MIN);
}

TEST(Rounding, ExtendedPrecisionIsTheEightyBitType) {
  // 100/300 stored as a double, times 3, is 1 when the product is rounded to
  // double but just below 1 in extended precision; the view's zoom-300
  // arithmetic depends on this.
  volatile double third = 100.0 / 300.0;
  EXPECT_EQ(Trunc(3.0L * third), 0);
  volatile double product = 3.0 * third;
  EXPECT_EQ(Trunc(product), 1);
}

TEST(Colors, SystemColorsResolveThroughOneTable) {
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  TColor face = ColorToRGB(clBtnFace);
  // A resolved system colour has a zero top byte, so it is a plain RGB value.
  EXPECT_EQ(face & 0xFF000000u, 0u);
  SetSystemColor(clBtnFace, RGBToColor(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBToColor(1, 2, 3));
  // The colour table is global, so the original face colour is put back.
  SetSystemColor(clBtnFace, face);
}

TEST(Sets, ElementsByOrdinal) {
  TShiftState s{ssCtrl, ssLeft};
  EXPECT_TRUE(s.Contains(ssCtrl));
  EXPECT_FALSE(s.Contains(ssAlt));
  s.Include(ssAlt).Exclude(ssCtrl);
  EXPECT_EQ(s, (TShiftState{ssAlt, ssLeft}));
  // Each element sets the bit at its ordinal.
  EXPECT_EQ(s.Bits().to_ulong(), (1ul << ssAlt) | (1ul << ssLeft));
}

TEST(Rects, IntersectAndUnion) {
  TRect r;
  EXPECT_TRUE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
  EXPECT_EQ(r, Rect(5, 5, 10, 10));
  // These rectangles only touch along x = 10, and Right is exclusive, so they share no pixel.
  EXPECT_FALSE(IntersectRect(r, Rect(0, 0, 10, 10), Rect(10, 0, 20, 10)));
  // An empty rectangle adds nothing to the union.
  EXPECT_EQ(UnionRect(Rect(0, 0, 0, 0), Rect(1, 1, 2, 2)), Rect(1, 1, 2, 2));
  EXPECT_EQ(UnionRect(Rect(0, 0, 3, 3), Rect(1, 1, 5, 2)), Rect(0, 0, 5, 3));
}
