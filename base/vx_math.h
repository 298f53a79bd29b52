// The rounding rules of the library, in one place.
//
// Round rounds half to even (banker's rounding), Trunc rounds toward zero, and
// formulas are evaluated in extended precision (x87 80-bit, 64-bit significand)
// and rounded to double only where a value is stored. Never build with
// -ffast-math: these helpers depend on exact IEEE behaviour.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace vexilo {

using Extended = long double;  // 64-bit significand with g++ on x86-64
static_assert(sizeof(long double) >= 10, "long double must be the 80-bit extended type");

// Every conversion of a number to an integer saturates: NaN gives 0, values
// beyond the range (the infinities among them) give the nearest end. A plain
// cast of such a value is undefined behaviour, and callers' doubles reach
// these helpers unchecked.
constexpr Extended kTwoPow63 = 9223372036854775808.0L;

// v must already be integral (or NaN / out of range).
inline int64_t SaturateInt64(Extended v) {
  if (v != v) return 0;
  if (v >= kTwoPow63) return INT64_MAX;
  if (v < -kTwoPow63) return INT64_MIN;
  return static_cast<int64_t>(v);
}

inline int32_t SaturateInt32(int64_t v) {
  return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
}

// Half to even, independent of the current FP rounding mode.
inline int64_t Round(Extended v) {
  if (!(std::fabs(v) < kTwoPow63)) return SaturateInt64(v);
  Extended fl = std::floor(v);
  Extended diff = v - fl;
  int64_t i = SaturateInt64(fl);
  if (diff > 0.5L) return i + 1;
  if (diff < 0.5L) return i;
  return (i % 2 == 0) ? i : i + 1;
}

inline int64_t Trunc(Extended v) { return SaturateInt64(std::trunc(v)); }

// Round/Trunc to a 32-bit integer, the common case for coordinates.
inline int32_t RoundI(Extended v) { return SaturateInt32(Round(v)); }
inline int32_t TruncI(Extended v) { return SaturateInt32(Trunc(v)); }

// Rounds an extended-precision value to the double that is stored.
inline double StoreDouble(Extended v) { return static_cast<double>(v); }

// Integer division toward zero and the matching remainder, as the algorithms
// write them ("div" and "mod").
constexpr int64_t Div(int64_t a, int64_t b) { return a / b; }
constexpr int64_t Mod(int64_t a, int64_t b) { return a % b; }

template <typename T>
constexpr T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

inline uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace vexilo
