// Reads a fuzzer's bytes as the values a hostile or careless caller passes:
// mostly small numbers that reach the interesting code, sometimes the
// extremes (INT_MIN, INT_MAX, NaN, the infinities, the smallest doubles),
// and enumerations outside their range. An exhausted input reads as zeros.
// Read one value per statement (never two in the arguments of one call):
// compilers evaluate arguments in different orders, and a saved input must
// replay the same way in the fuzzing build and the test build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace vexilo::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : fData(data), fSize(size) {}

  bool Empty() const { return fPos >= fSize; }

  uint8_t Byte() { return fPos < fSize ? fData[fPos++] : 0; }

  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }

  bool Bool() { return (Byte() & 1) != 0; }

  // lo..hi inclusive.
  int Range(int lo, int hi) {
    const uint32_t span = uint32_t(int64_t(hi) - lo + 1);
    const uint32_t raw = span <= 256 ? Byte() : U32();
    return int(int64_t(lo) + raw % span);
  }

  // Any int: small values around zero most of the time, the extremes often
  // enough to reach every guard, and raw bits now and then.
  int Int(int smallMax = 64) {
    static constexpr int kExtremes[] = {
        std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1, -65536, -1, 0, 1,
        65535, 65536, 1 << 30, std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()};
    const uint8_t k = Byte();
    if (k < 200) return Range(-smallMax / 4, smallMax);
    if (k < 240) return kExtremes[Byte() % (sizeof(kExtremes) / sizeof(kExtremes[0]))];
    return int(U32());
  }

  // A size for something that allocates pixels: small (0..smallMax) most of
  // the time, or a pair that no memory can hold or that is no size at all.
  // Never a size that is valid and merely large, which would only measure
  // the machine's memory.
  std::pair<int, int> Size(int smallMax = 48) {
    const uint8_t k = Byte();
    if (k < 220) return {Range(0, smallMax), Range(0, smallMax)};
    static constexpr int kNonsense[] = {std::numeric_limits<int>::min(), -1, 1 << 20, 1 << 30,
                                        std::numeric_limits<int>::max()};
    const int a = kNonsense[Byte() % 5], b = kNonsense[Byte() % 5];
    // At least one side negative, or both huge: refused whatever the machine.
    if (a >= 0 && b >= 0 && (a < (1 << 20) || b < (1 << 20))) return {a, -1};
    return {a, b};
  }

  // Any double: ordinary values, the special ones, or raw bits.
  double Real() {
    static constexpr double kSpecial[] = {0.0,
                                          -0.0,
                                          1.0,
                                          -1.0,
                                          0.5,
                                          1.5,
                                          360.0,
                                          -90.0,
                                          1e-6,
                                          1e30,
                                          -1e30,
                                          1e300,
                                          3.7e16,
                                          std::numeric_limits<double>::denorm_min(),
                                          std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN()};
    const uint8_t k = Byte();
    if (k < 160) return double(Range(-200, 400)) / 100.0;
    if (k < 240) return kSpecial[Byte() % (sizeof(kSpecial) / sizeof(kSpecial[0]))];
    uint64_t bits = uint64_t(U32()) << 32 | U32();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  // An enumeration value: one of its count values, now and then one past
  // the end or any byte.
  template <typename E>
  E Enum(int count) {
    const uint8_t k = Byte();
    if (k < 240) return E(Byte() % count);
    return E(k == 240 ? count : Byte());
  }

 private:
  const uint8_t* fData;
  size_t fSize;
  size_t fPos = 0;
};

}  // namespace vexilo::fuzz
