// Small builders for the resampling tests.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "image/vx_bitmap.h"

namespace vexilo::resample_test {

// A vx24RGB image of grey rows: rows[y][x] in all three channels.
inline std::unique_ptr<TVXBitmap> Grey24(const std::vector<std::vector<int>>& rows) {
  // The width comes from rows[0], so rows must be non-empty and every row at least that long.
  auto bp = std::make_unique<TVXBitmap>(int(rows[0].size()), int(rows.size()), vx24RGB);
  TVXBitmap& b = *bp;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      uint8_t* p = b.ScanLine(y) + 3 * x;
      p[0] = p[1] = p[2] = uint8_t(rows[y][x]);
    }
  return bp;
}

inline std::unique_ptr<TVXBitmap> Grey8(const std::vector<std::vector<int>>& rows) {
  // Like Grey24, but with one byte per pixel.
  auto b = std::make_unique<TVXBitmap>(int(rows[0].size()), int(rows.size()), vx8g);
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) b->ScanLine(y)[x] = uint8_t(rows[y][x]);
  return b;
}

// Channel c of row y.
inline std::vector<int> Row(const TVXBitmap& b, int y, int c = 0) {
  std::vector<int> r;
  // Whole bytes per pixel: a format under 8 bits gives 0 here, and every entry then reads the same
  // byte.
  const int bpp = b.BitCount() / 8;
  for (int x = 0; x < b.Width(); ++x) r.push_back(b.ScanLine(y)[x * bpp + c]);
  return r;
}

inline void FillRandom(TVXBitmap& b, unsigned seed) {
  // A fixed seed gives the same bytes on every run, so results can be compared between calls.
  std::mt19937 rng(seed);
  // Rounding up to whole bytes, a vx1g row of 9 pixels takes 2 bytes. Row padding is left
  // untouched.
  const int bytes = (b.Width() * b.BitCount() + 7) / 8;
  for (int y = 0; y < b.Height(); ++y)
    for (int i = 0; i < bytes; ++i) b.ScanLine(y)[i] = uint8_t(rng());
}

inline void FillBytes(TVXBitmap& b, uint8_t v) {
  const int bytes = (b.Width() * b.BitCount() + 7) / 8;
  for (int y = 0; y < b.Height(); ++y)
    for (int i = 0; i < bytes; ++i) b.ScanLine(y)[i] = v;
}

// The pixel bytes of every row (padding excluded).
inline std::vector<uint8_t> Bytes(const TVXBitmap& b) {
  std::vector<uint8_t> v;
  const int bytes = (b.Width() * b.BitCount() + 7) / 8;
  // Only these bytes are copied, so two bitmaps compare equal whatever their padding holds.
  for (int y = 0; y < b.Height(); ++y) v.insert(v.end(), b.ScanLine(y), b.ScanLine(y) + bytes);
  return v;
}

}  // namespace vexilo::resample_test
