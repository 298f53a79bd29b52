// Small row helpers shared by the bitmap's source files.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/vx_bitmap.h"
#include "image/vx_pixel.h"

namespace vexilo {

// The most a row may be padded to, in bits: a page. Beyond it the alignment,
// not the image, would decide how much memory a bitmap takes.
constexpr int kMaxBitAlignment = 32768;

// Bytes of the rows of a Width x Height image of BitCount bits per pixel
// aligned to BitAlignment bits; -1 when a side is negative or beyond int, or
// the count leaves 62 bits.
int64_t VXImageBytes(int64_t Width, int64_t Height, int BitCount, int BitAlignment);
// The most bytes of pixels an image and its alpha channel may hold together.
int64_t VXMaxImageBytes();
// Raises "Invalid size" unless a Width x Height image in Format (with an
// 8-bit alpha channel when WithAlpha) stays within VXMaxImageBytes.
void VXCheckImageSize(int64_t Width, int64_t Height, TVXPixelFormat Format, int BitAlignment,
                      bool WithAlpha);

// The rectangle of a copy or an alpha merge, clipped in 64 bits: a negative
// destination start moves the source start by as much, the source start is
// clamped into the source, and the size is cut to what remains in both.
struct TCopyRect {
  int sx, sy, dx, dy, w, h;
};
bool ClipCopyRect(int64_t SrcX, int64_t SrcY, int64_t DstX, int64_t DstY, int64_t Width,
                  int64_t Height, int SrcW, int SrcH, int DstW, int DstH, TCopyRect& r);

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
    // Both rows held at once: a file image serves only one through ScanLine.
    uint8_t* a = bmp.GetRow(y);
    uint8_t* b = bmp.GetRow(z);
    std::memcpy(tmp.data(), a, size_t(rowLen));
    std::memcpy(a, b, size_t(rowLen));
    std::memcpy(b, tmp.data(), size_t(rowLen));
    bmp.FreeRow(z);
    bmp.FreeRow(y);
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

// Sets how the rows of an image kept on disk are mapped (read in, written
// back, or both) for one operation, and restores the previous mode however
// the operation ends. A copy that overwrites whole rows maps them write-only
// (nothing is read from the file), a source maps read-only (nothing is
// written back). The mode is a way of reading the image, not a change of it.
class TVXAccessScope {
 public:
  TVXAccessScope(const TVXBitmap& b, TVXDataAccess Access)
      : fBitmap(const_cast<TVXBitmap&>(b)), fSaved(b.Access()) {
    fBitmap.SetAccess(Access);
  }
  ~TVXAccessScope() { fBitmap.SetAccess(fSaved); }
  TVXAccessScope(const TVXAccessScope&) = delete;
  TVXAccessScope& operator=(const TVXAccessScope&) = delete;

 private:
  TVXBitmap& fBitmap;
  TVXDataAccess fSaved;
};

}  // namespace vexilo
