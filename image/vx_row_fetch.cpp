/*
 * Turns runs of stored pixel rows into colour or grey at 8 or 16 bits a channel, with one reader
 * per pixel format. Read and Read48 decode one pixel of a format fixed at compile time, and the
 * Row templates loop them over a run. MakeTable gathers them into kFetch, indexed by format
 * ordinal, together with the Grey and Deep flags. The grey fetchers choose a path by those flags
 * and work through a stack buffer of kChunk pixels, handing off to each other across bit depths.
 */
#include "image/vx_row_fetch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap_internal.h"

namespace vexilo {

namespace {

constexpr TRGB Grey(uint8_t v) { return TRGB{v, v, v}; }
constexpr TRGB48 Grey48(uint16_t v) { return TRGB48{v, v, v}; }
constexpr TRGB48 Widen(TRGB c) { return TRGB48{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)}; }

// A float grey is 0..1; NaN, the infinities and values far outside (which
// would overflow an integer conversion) are clamped first.
uint8_t FloatToByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1.0f) return 255;
  // 0.25 gives 63.75, truncated to 63; FloatToWord below rounds 16383.75 to 16384.
  return ClampByte(Trunc(Extended(v) * 255.0L));
}

uint16_t FloatToWord(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1.0f) return 65535;
  return uint16_t(Round(Extended(v) * 65535.0L));
}

// Pixel x of a row of format F, at 8 and at 16 bits a channel.
template <int F>
inline TRGB Read(const uint8_t* row, int64_t x, const TVXPalette& pal) {
  if constexpr (F == vx1g) {
    // Bits run from the most significant: x = 10 reads byte 1 under mask 0x80 >> 2 = 0x20, and a
    // set bit reads white.
    return (row[x >> 3] & (0x80 >> (x & 7))) ? Grey(255) : Grey(0);
  } else if constexpr (F == vx8p) {
    const uint8_t i = row[x];
    return i < pal.Count ? pal.Entries[i] : TRGB{};
  } else if constexpr (F == vx8g) {
    return Grey(row[x]);
  } else if constexpr (F == vx16g) {
    return Grey(uint8_t(Load<uint16_t>(row + 2 * x) >> 8));
  } else if constexpr (F == vx24RGB) {
    return Load<TRGB>(row + 3 * x);
  } else if constexpr (F == vx32f) {
    return Grey(FloatToByte(Load<float>(row + 4 * x)));
  } else if constexpr (F == vxCMYK) {
    return CMYK2RGB(Load<TCMYK>(row + 4 * x));
  } else if constexpr (F == vx48RGB) {
    const TRGB48 p = Load<TRGB48>(row + 6 * x);
    return MakeRGB(uint8_t(p.r >> 8), uint8_t(p.g >> 8), uint8_t(p.b >> 8));
  } else if constexpr (F == vxCIELab) {
    return CIELab2RGB(Load<TCIELab>(row + 3 * x));
  } else if constexpr (F == vx32RGB) {
    return Load<TRGB>(row + 4 * x);  // b, g, r; the fourth byte is not colour
  } else {
    return TRGB{};
  }
}

// Only the deep formats read their full samples here; every other format is read at 8 bits and
// widened by 257, so 200 becomes 51400, whose top byte is again 200.
template <int F>
inline TRGB48 Read48(const uint8_t* row, int64_t x, const TVXPalette& pal) {
  if constexpr (F == vx16g) return Grey48(Load<uint16_t>(row + 2 * x));
  else if constexpr (F == vx32f) return Grey48(FloatToWord(Load<float>(row + 4 * x)));
  else if constexpr (F == vx48RGB) return Load<TRGB48>(row + 6 * x);
  else return Widen(Read<F>(row, x, pal));
}

template <int F>
void RowRGB(const uint8_t* row, int x0, int n, TVXPalette pal, TRGB* out) {
  if constexpr (F == vx24RGB) {
    // Rows of this format are copied as they lie, three bytes a pixel, with no per-pixel decoding.
    std::memcpy(out, row + 3 * int64_t(x0), size_t(n) * 3);
  } else {
    for (int i = 0; i < n; ++i) out[i] = Read<F>(row, int64_t(x0) + i, pal);
  }
}

template <int F>
void RowRGBAt(const uint8_t* row, const int32_t* cols, int n, TVXPalette pal, TRGB* out) {
  for (int i = 0; i < n; ++i) out[i] = Read<F>(row, cols[i], pal);
}

template <int F>
void RowRGB48(const uint8_t* row, int x0, int n, TVXPalette pal, TRGB48* out) {
  for (int i = 0; i < n; ++i) out[i] = Read48<F>(row, int64_t(x0) + i, pal);
}

template <int F>
constexpr TVXRowFetch MakeFetch() {
  // Grey marks the formats whose Read always gives r = g = b, so a grey fetch may take g alone;
  // Deep marks those whose Read48 has its own branch.
  return TVXRowFetch{&RowRGB<F>, &RowRGBAt<F>, &RowRGB48<F>,
                     F == vx1g || F == vx8g || F == vx16g || F == vx32f,
                     F == vx16g || F == vx32f || F == vx48RGB};
}

template <std::size_t... I>
constexpr std::array<TVXRowFetch, sizeof...(I)> MakeTable(std::index_sequence<I...>) {
  return {MakeFetch<int(I)>()...};
}
constexpr auto kFetch = MakeTable(std::make_index_sequence<VXPixelFormatCount>{});

// Rows are read in chunks through a buffer on the stack.
constexpr int kChunk = 256;

}  // namespace

const TVXRowFetch& VXRowFetch(TVXPixelFormat Format) {
  // The unsigned cast also sends negative ordinals past the bound, so they take the vxNull entry.
  return kFetch[unsigned(Format) < unsigned(VXPixelFormatCount) ? Format : vxNull];
}

uint16_t RGB48ToGray16(TRGB48 c) {
  const TVXGlobalSettings& s = VXGlobalSettings();
  const int64_t v = (int64_t(c.r) * s.RedToGrayCoef + int64_t(c.g) * s.GreenToGrayCoef +
                     int64_t(c.b) * s.BlueToGrayCoef) / 100;
  return uint16_t(std::clamp<int64_t>(v, 0, 65535));
}

void FetchGray8Row(TVXPixelFormat Format, const uint8_t* Row, int x0, int n, TVXPalette Pal,
                   uint8_t* Out) {
  const TVXRowFetch& f = VXRowFetch(Format);
  // Deep colour formats take their grey from the 16-bit colour and keep its top byte. The two
  // functions cannot loop: FetchGray16Row calls back here only for formats that are not Deep.
  if (f.Deep && !f.Grey) {
    uint16_t g[kChunk];
    for (int i = 0; i < n; i += kChunk) {
      // n = 600 runs as chunks of 256, 256 and 88; an n of zero or less does nothing.
      const int k = std::min(kChunk, n - i);
      FetchGray16Row(Format, Row, x0 + i, k, Pal, g);
      for (int j = 0; j < k; ++j) Out[i + j] = uint8_t(g[j] >> 8);
    }
    return;
  }
  TRGB c[kChunk];
  for (int i = 0; i < n; i += kChunk) {
    const int k = std::min(kChunk, n - i);
    f.RGB(Row, x0 + i, k, Pal, c);
    // For vx16g and vx32f this is their 8-bit read, so vx32f truncates here.
    if (f.Grey)
      for (int j = 0; j < k; ++j) Out[i + j] = c[j].g;
    else
      for (int j = 0; j < k; ++j) Out[i + j] = RGB2Gray(c[j]);
  }
}

void FetchGray16Row(TVXPixelFormat Format, const uint8_t* Row, int x0, int n, TVXPalette Pal,
                    uint16_t* Out) {
  const TVXRowFetch& f = VXRowFetch(Format);
  if (!f.Deep) {
    uint8_t g[kChunk];
    for (int i = 0; i < n; i += kChunk) {
      const int k = std::min(kChunk, n - i);
      FetchGray8Row(Format, Row, x0 + i, k, Pal, g);
      // 255 gives 65535 and 128 gives 32896.
      for (int j = 0; j < k; ++j) Out[i + j] = uint16_t(g[j] * 257);
    }
    return;
  }
  TRGB48 c[kChunk];
  for (int i = 0; i < n; i += kChunk) {
    const int k = std::min(kChunk, n - i);
    f.RGB48(Row, x0 + i, k, Pal, c);
    if (f.Grey)
      for (int j = 0; j < k; ++j) Out[i + j] = c[j].g;
    else
      for (int j = 0; j < k; ++j) Out[i + j] = RGB48ToGray16(c[j]);
  }
}

}  // namespace vexilo
