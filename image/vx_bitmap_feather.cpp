// TVXBitmap::FeatherAlphaEdges: ramps that limit how fast alpha rises away
// from lower values, then a four-neighbour smoothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/vx_bitmap.h"

namespace vexilo {

namespace {

// One ramp pass over n values spaced by step bytes: f starts at 255 and
// follows the values, but may climb by at most k per value.
inline void RampStep(int& f, uint8_t& v, int k) {
  if (f < v) {
    f = std::min(255, f + k);
    if (f < v)
      v = uint8_t(f);
    else
      f = v;
  } else {
    f = v;
  }
}

inline void Ramp(uint8_t* p, int n, std::ptrdiff_t step, int k) {
  int f = 255;
  for (int i = 0; i < n; ++i, p += step) RampStep(f, *p, k);
}

}  // namespace

void TVXBitmap::FeatherAlphaEdges(int FeatherDepth, bool Quick) {
  if (IsAlpha() || !AlphaChannelOpt() || IsEmpty()) return;
  TVXBitmap* ch = AlphaChannelChecked();
  const int w = ch->Width(), h = ch->Height();

  if (FeatherDepth > 0) {
    const int k = 256 / FeatherDepth;
    for (int y = 0; y < h; ++y) {
      uint8_t* r = ch->ScanLine(y);
      Ramp(r, w, 1, k);
      Ramp(r + w - 1, w, -1, k);
    }
    // Columns, top to bottom and back: walk whole rows, one ramp state per
    // column, so that only one row is touched at a time.
    std::vector<int> f(size_t(w), 255);
    for (int pass = 0; pass < 2; ++pass) {
      std::fill(f.begin(), f.end(), 255);
      for (int i = 0; i < h; ++i) {
        uint8_t* r = ch->ScanLine(pass == 0 ? i : h - 1 - i);
        for (int x = 0; x < w; ++x) RampStep(f[x], r[x], k);
      }
    }
  }

  if (!Quick || FeatherDepth <= 0) {
    // Smoothing on a copy: rows beyond the image repeat the edge row,
    // columns beyond it count as 0; zeros stay zero.
    std::vector<uint8_t> copy(size_t(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(&copy[size_t(y) * w], ch->ScanLine(y), size_t(w));
    for (int y = 0; y < h; ++y) {
      const uint8_t* c = &copy[size_t(y) * w];
      const uint8_t* up = &copy[size_t(std::max(0, y - 1)) * w];
      const uint8_t* dn = &copy[size_t(std::min(h - 1, y + 1)) * w];
      uint8_t* r = ch->ScanLine(y);
      for (int x = 0; x < w; ++x) {
        if (c[x] == 0) continue;
        const int left = x > 0 ? c[x - 1] : 0, right = x + 1 < w ? c[x + 1] : 0;
        r[x] = uint8_t((left + right + up[x] + dn[x]) >> 2);
      }
    }
  }
  ch->SetFull(false);
  Changed();
}

}  // namespace vexilo
