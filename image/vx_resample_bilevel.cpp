// Bilevel content: the projection filters that reduce scanned black-and-white
// pages without losing thin lines, and the grey-level reduction of a vx1g
// image used when such an image is shown smaller than its size.
#include <algorithm>

#include "image/vx_bitmap.h"
#include "image/vx_resample_internal.h"

namespace vexilo {
namespace resample_internal {

namespace {

// Reads "all three channels below 128" (Dark) and "all above 128" (Light)
// for one source row, whatever its format.
struct TRowClass {
  std::vector<uint8_t> Dark, Light;
};

void ClassifyRow(const TVXBitmap& Src, int y, TRowClass& rc) {
  const int w = Src.Width();
  rc.Dark.resize(w);
  rc.Light.resize(w);
  const uint8_t* p = Src.ScanLine(y);
  switch (Src.PixelFormat()) {
    case vx1g:
      for (int x = 0; x < w; ++x) {
        bool set = (p[x >> 3] & (0x80 >> (x & 7))) != 0;
        rc.Dark[x] = !set;
        rc.Light[x] = set;
      }
      break;
    case vx8g:
      for (int x = 0; x < w; ++x) {
        rc.Dark[x] = p[x] < 128;
        rc.Light[x] = p[x] > 128;
      }
      break;
    default:  // vx24RGB
      for (int x = 0; x < w; ++x, p += 3) {
        rc.Dark[x] = p[0] < 128 && p[1] < 128 && p[2] < 128;
        rc.Light[x] = p[0] > 128 && p[1] > 128 && p[2] > 128;
      }
      break;
  }
}

}  // namespace

void ProjectResample(const TVXBitmap& Src, TVXBitmap& Dst, bool KeepBlack) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  if (Dst.PixelFormat() != vx1g) Dst.Allocate(dw, dh, vx1g);
  if (Dst.IsEmpty()) return;
  // Destination column j covers source columns C[j - 1] .. C[j] (column 0
  // only column 0), C[j] = j * sw div dw; rows likewise.
  std::vector<int> c0(dw), c1(dw);
  for (int j = 0; j < dw; ++j) {
    c1[j] = int(int64_t(j) * sw / dw);
    c0[j] = j == 0 ? 0 : int(int64_t(j - 1) * sw / dw);
  }
  std::vector<uint8_t> hit(dw);
  TRowClass rc;
  for (int i = 0; i < dh; ++i) {
    const int y0 = i == 0 ? 0 : int(int64_t(i - 1) * sh / dh);
    const int y1 = std::min(int(int64_t(i) * sh / dh), sh - 1);
    std::fill(hit.begin(), hit.end(), 0);
    for (int y = y0; y <= y1; ++y) {
      ClassifyRow(Src, y, rc);
      const std::vector<uint8_t>& cls = KeepBlack ? rc.Dark : rc.Light;
      for (int j = 0; j < dw; ++j) {
        if (hit[j]) continue;
        for (int x = c0[j]; x <= c1[j]; ++x)
          if (cls[x]) {
            hit[j] = 1;
            break;
          }
      }
    }
    // Bit set = white: BW starts white and turns black on a hit; WB the reverse.
    uint8_t* d = Dst.ScanLine(i);
    std::fill(d, d + (dw + 7) / 8, uint8_t(0));
    for (int j = 0; j < dw; ++j) {
      bool white = KeepBlack ? !hit[j] : hit[j];
      if (white) d[j >> 3] |= uint8_t(0x80 >> (j & 7));
    }
  }
}

void Bilevel1To8(const TVXBitmap& Src, TVXBitmap& Dst) {
  const int w = Src.Width(), h = Src.Height();
  Dst.Allocate(w, h, vx8g);
  if (Dst.IsEmpty()) return;
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = Src.ScanLine(y);
    uint8_t* d = Dst.ScanLine(y);
    for (int x = 0; x < w; ++x) d[x] = (p[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  }
}

}  // namespace resample_internal

void ReduceBilevelTo(const TVXBitmap* Source, TVXBitmap* Dest) {
  if (!Source || !Dest || Source->IsEmpty() || Dest->IsEmpty()) return;
  const int sw = Source->Width(), sh = Source->Height(), dw = Dest->Width(), dh = Dest->Height();
  if (Dest->PixelFormat() != vx24RGB) Dest->Allocate(dw, dh, vx24RGB);
  if (Dest->IsEmpty()) return;
  // Each destination pixel is the share of white among the source pixels of
  // its window: columns x0[j] .. x1[j], rows likewise.
  std::vector<int> x0(dw), x1(dw);
  for (int j = 0; j < dw; ++j) {
    x0[j] = int(int64_t(j) * sw / dw);
    x1[j] = std::max(x0[j], int(int64_t(j + 1) * sw / dw) - 1);
  }
  std::vector<int> white(dw);
  std::vector<int> prefix(sw + 1);
  for (int i = 0; i < dh; ++i) {
    const int y0 = int(int64_t(i) * sh / dh);
    const int y1 = std::max(y0, int(int64_t(i + 1) * sh / dh) - 1);
    std::fill(white.begin(), white.end(), 0);
    for (int y = y0; y <= y1; ++y) {
      const uint8_t* p = Source->ScanLine(y);
      for (int x = 0; x < sw; ++x) prefix[x + 1] = prefix[x] + ((p[x >> 3] >> (7 - (x & 7))) & 1);
      for (int j = 0; j < dw; ++j) white[j] += prefix[x1[j] + 1] - prefix[x0[j]];
    }
    uint8_t* d = Dest->ScanLine(i);
    const int rows = y1 - y0 + 1;
    for (int j = 0; j < dw; ++j, d += 3) {
      int64_t n = int64_t(rows) * (x1[j] - x0[j] + 1);
      uint8_t g = uint8_t((int64_t(white[j]) * 255 + n / 2) / n);
      d[0] = d[1] = d[2] = g;
    }
  }
  Dest->Changed();
}

}  // namespace vexilo
