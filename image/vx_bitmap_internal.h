// Small row helpers shared by the bitmap's source files.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/vx_pixel.h"

namespace vexilo {

// Unaligned loads and stores of multi-byte pixel values.
template <typename T>
T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <typename T>
void Store(uint8_t* p, const T& v) {
  std::memcpy(p, &v, sizeof(T));
}

// Swaps the rows top to bottom through one row of scratch memory.
template <typename Bitmap>
void SwapRowsVertically(Bitmap& bmp, int height, int64_t rowLen) {
  std::vector<uint8_t> tmp(static_cast<size_t>(rowLen));
  for (int y = 0, z = height - 1; y < z; ++y, --z) {
    uint8_t* a = bmp.ScanLine(y);
    uint8_t* b = bmp.ScanLine(z);
    std::memcpy(tmp.data(), a, size_t(rowLen));
    std::memcpy(a, b, size_t(rowLen));
    std::memcpy(b, tmp.data(), size_t(rowLen));
  }
}

// Copies count pixels of bitCount bits from pixel sx of src to pixel dx of dst
// (rows that do not overlap).
inline void CopyPixelRun(const uint8_t* src, int sx, uint8_t* dst, int dx, int count, int bitCount) {
  if (count <= 0) return;
  if (bitCount % 8 == 0) {
    const int64_t b = bitCount / 8;
    std::memcpy(dst + dx * b, src + sx * b, size_t(count * b));
    return;
  }
  for (int i = 0; i < count; ++i) {
    int s = sx + i, d = dx + i;
    uint8_t m = uint8_t(0x80 >> (d & 7));
    if (src[s >> 3] & (0x80 >> (s & 7)))
      dst[d >> 3] |= m;
    else
      dst[d >> 3] &= uint8_t(~m);
  }
}

// One pixel's bytes, ready to be repeated over a run.
struct TPixelValue {
  uint8_t bytes[8] = {};
  bool bit = false;
  bool allOnes = false;  // what the Full flag makes of it
};

// Pixel x of a row of format fmt as TRGB (pal: the palette of vx8p).
TRGB ReadRGB(TVXPixelFormat fmt, const uint8_t* row, int x, const std::vector<TRGB>& pal);
// The value a TRGB is stored as in format fmt (vx8p: the nearest of the first
// used palette entries).
TPixelValue ValueFromRGB(TVXPixelFormat fmt, TRGB c, const std::vector<TRGB>& pal, int used);

}  // namespace vexilo
