// TVXBitmap: conversion of the pixels from one format to another.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"

namespace vexilo {

namespace {

// These sources get a 256-step grey palette when converted to vx8p.
bool IsGrayFormat(TVXPixelFormat f) { return f == vx1g || f == vx8g || f == vx16g || f == vx32f; }

constexpr uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// Bit x of a packed row, most significant bit first; the other bits of the byte are kept.
inline void PutBit(uint8_t* row, int x, bool on) {
  uint8_t m = uint8_t(0x80 >> (x & 7));
  if (on)
    row[x >> 3] |= m;
  else
    row[x >> 3] &= uint8_t(~m);
}

}  // namespace

// A same-format call returns before anything changes. Fourth-byte alpha is moved into the channel
// first, because the conversion drops or rewrites those bytes.
void TVXBitmap::SetPixelFormat(TVXPixelFormat Value) {
  if (!VXValidPixelFormat(Value)) throw EVXException("Invalid pixel format");
  if (Value == fPixelFormat) return;
  // Alpha kept in the fourth bytes would be lost with them.
  if (fPixelFormat == vx32RGB && !fIsAlpha && AlphaLocation() == iaRGBA) SynchronizeRGBA(true, false);
  // An image without pixels, or a switch to vxNull, only records the format.
  if (IsEmpty() || Value == vxNull) {
    if (Value == vxNull && !IsEmpty()) FreeImage(false);
    fPixelFormat = Value;
    fFullReallocate = true;
    Changed();
    return;
  }
  if (fLocation == vxTBitmap &&
      (Value == vx32f || Value == vxCMYK || Value == vx48RGB || Value == vxCIELab)) {
    // The key set is the same as the four formats tested just above, so at() always finds the
    // name.
    static const std::map<TVXPixelFormat, std::string> names = {
        {vx32f, "vx32f"}, {vxCMYK, "vxCMYK"}, {vx48RGB, "vxRGB48"}, {vxCIELab, "vxCIELab"}};
    throw EVXException(names.at(Value) + " pixel format not allowed when VXBitmap.Location=vxTBitmap");
  }
  TVXBitmap tmp;
  // tmp now holds the old rows. Its alpha channel is moved out so that it outlives tmp and is put
  // back at the end.
  tmp.TakeImageFrom(*this);
  std::unique_ptr<TVXBitmap> alpha = std::move(tmp.fAlphaChannel);
  fOrigin = tmp.fOrigin;
  fLocation = tmp.fLocation;
  fBitAlignment = tmp.fBitAlignment;
  // Any fourth-byte alpha was already copied into the channel above, so the converted image reads
  // alpha from the channel.
  fAlphaLocation = iaAlphaChannel;
  fWidth = tmp.fWidth;
  fHeight = tmp.fHeight;
  fPixelFormat = Value;
  fRGBPalette = tmp.fRGBPalette;
  fPaletteUsed = tmp.fPaletteUsed;
  // AllocateImage sizes the rows from the new fPixelFormat with the restored width, height and
  // alignment.
  if (AllocateImage()) {
    fFullReallocate = false;
    ConvertFrom(tmp);
  } else {
    // No storage for the new format: keep the image as it was.
    TakeImageFrom(tmp);
  }
  fAlphaChannel = std::move(alpha);
  Changed();
}

// Converts Src (same size, any format) into this bitmap's format.
void TVXBitmap::ConvertFrom(const TVXBitmap& Src) {
  const TVXPixelFormat sf = Src.fPixelFormat, df = fPixelFormat;
  // Only the area both bitmaps share is written.
  const int W = std::min(fWidth, Src.fWidth), H = std::min(fHeight, Src.fHeight);
  if (sf == df) {
    CopyPixelsFrom(Src);
    return;
  }
  if (sf == vx24RGB && df == vx32RGB) {
    for (int y = 0; y < H; ++y) {
      const uint8_t* s = Src.ScanLine(y);
      uint8_t* d = ScanLine(y);
      for (int x = 0; x < W; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        // A 24-bit source has no alpha bytes, so every pixel becomes opaque.
        d[3] = 255;
      }
    }
    return;
  }
  if (sf == vx32RGB && df == vx24RGB) {
    for (int y = 0; y < H; ++y) {
      const uint8_t* s = Src.ScanLine(y);
      uint8_t* d = ScanLine(y);
      for (int x = 0; x < W; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
      }
    }
    return;
  }
  // Every source is read a row at a time through its format's reader.
  const TVXPalette pal = Src.PaletteView();
  const TVXRowFetch& fetch = VXRowFetch(sf);
  std::vector<uint8_t> grey;
  std::vector<uint16_t> grey16;
  std::vector<TRGB> rgb;
  auto greyRow = [&](int y) {
    grey.resize(size_t(W));
    FetchGray8Row(sf, Src.ScanLine(y), 0, W, pal, grey.data());
    return grey.data();
  };
  auto grey16Row = [&](int y) {
    grey16.resize(size_t(W));
    FetchGray16Row(sf, Src.ScanLine(y), 0, W, pal, grey16.data());
    return grey16.data();
  };
  auto rgbRow = [&](int y) {
    rgb.resize(size_t(W));
    fetch.RGB(Src.ScanLine(y), 0, W, pal, rgb.data());
    return rgb.data();
  };
  switch (df) {
    case vx1g: {
      // Error rows for the diffusion method (current and next, with margins).
      std::vector<int> err(size_t(W) + 2), next(size_t(W) + 2);
      for (int y = 0; y < H; ++y) {
        const uint8_t* s = greyRow(y);
        uint8_t* d = ScanLine(y);
        // next still holds the previous row's spent errors from the swap.
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < W; ++x) {
          int g = s[x];
          bool on;
          switch (fDefaultDitherMethod) {
            case vxOrdered:
              // The condition means g / 255 > (2t + 1) / 128 for table value t, so 64 thresholds
              // are spread over 0..255. With t = 0 any g of 2 or more sets the bit.
              on = g * 128 > (2 * kBayer8[y & 7][x & 7] + 1) * 255;
              break;
            case vxDithering: {
              int v = g + err[size_t(x) + 1];
              on = v >= 128;
              int e = v - (on ? 255 : 0);
              // The weights are 7, 3, 5 and 1 sixteenths, and integer division truncates each
              // share toward zero. Example: g = 100 with no error stays off, and e = 100 gives 43
              // to the right and 18, 31 and 6 to the row below (98 of 100).
              err[size_t(x) + 2] += e * 7 / 16;
              next[size_t(x)] += e * 3 / 16;
              next[size_t(x) + 1] += e * 5 / 16;
              next[size_t(x) + 2] += e / 16;
              break;
            }
            default:
              // Without dithering the threshold is a plain 128.
              on = g >= 128;
              break;
          }
          PutBit(d, x, on);
        }
        std::swap(err, next);
      }
      return;
    }
    case vx8g:
      for (int y = 0; y < H; ++y) std::memcpy(ScanLine(y), greyRow(y), size_t(W));
      return;
    case vx16g:
      for (int y = 0; y < H; ++y) std::memcpy(ScanLine(y), grey16Row(y), size_t(W) * 2);
      return;
    case vx32f:
      for (int y = 0; y < H; ++y) {
        uint8_t* d = ScanLine(y);
        // Deep sources are read at 16 bits so that their precision survives. Either way the stored
        // float lies in 0..1; for example 8-bit 51 becomes 0.2.
        if (fetch.Deep) {
          const uint16_t* s = grey16Row(y);
          for (int x = 0; x < W; ++x) Store(d + 4 * int64_t(x), float(Extended(s[x]) / 65535.0L));
        } else {
          const uint8_t* s = greyRow(y);
          for (int x = 0; x < W; ++x) Store(d + 4 * int64_t(x), float(Extended(s[x]) / 255.0L));
        }
      }
      return;
    case vx48RGB:
      for (int y = 0; y < H; ++y) fetch.RGB48(Src.ScanLine(y), 0, W, pal, reinterpret_cast<TRGB48*>(ScanLine(y)));
      return;
    case vx8p: {
      // The palette is cleared to 256 black entries before filling, so unused entries are black.
      fRGBPalette.assign(256, TRGB{});
      if (IsGrayFormat(sf)) {
        for (int i = 0; i < 256; ++i) fRGBPalette[size_t(i)] = MakeRGB(uint8_t(i), uint8_t(i), uint8_t(i));
        // The index equals the grey level.
        fPaletteUsed = 256;
        for (int y = 0; y < H; ++y) std::memcpy(ScanLine(y), greyRow(y), size_t(W));
        return;
      }
      // The image's own colours when there are at most 256 of them, else a
      // uniform 3-3-2 palette.
      std::map<uint32_t, uint8_t> colours;
      bool fits = true;
      // Colours get indices in the order they first appear. A 257th distinct colour stops the scan
      // and switches to the fixed palette.
      for (int y = 0; y < H && fits; ++y) {
        const TRGB* s = rgbRow(y);
        for (int x = 0; x < W; ++x) {
          TRGB c = s[x];
          uint32_t key = TRGB2TColor(c);
          if (colours.count(key)) continue;
          if (colours.size() == 256) {
            fits = false;
            break;
          }
          // The size before insertion is the next free index, 0..255.
          uint8_t idx = uint8_t(colours.size());
          colours[key] = idx;
          fRGBPalette[idx] = c;
        }
      }
      if (fits) {
        fPaletteUsed = int(colours.size());
      } else {
        for (int i = 0; i < 256; ++i)
          fRGBPalette[size_t(i)] = MakeRGB(uint8_t(((i >> 5) & 7) * 255 / 7),
                                           uint8_t(((i >> 2) & 7) * 255 / 7), uint8_t((i & 3) * 255 / 3));
        fPaletteUsed = 256;
      }
      for (int y = 0; y < H; ++y) {
        const TRGB* s = rgbRow(y);
        uint8_t* d = ScanLine(y);
        for (int x = 0; x < W; ++x) {
          TRGB c = s[x];
          if (fits)
            d[x] = colours[TRGB2TColor(c)];
          else
            d[x] = uint8_t((((c.r * 7 + 127) / 255) << 5) | (((c.g * 7 + 127) / 255) << 2) |
                           ((c.b * 3 + 127) / 255));
        }
      }
      return;
    }
    default: {
      // Colour targets (vx24RGB, vx32RGB, vxCMYK, vxCIELab) through TRGB.
      const int px = fBitCount / 8;
      for (int y = 0; y < H; ++y) {
        const TRGB* s = rgbRow(y);
        uint8_t* d = ScanLine(y);
        for (int x = 0; x < W; ++x) {
          TPixelValue v = ValueFromRGB(df, s[x], fRGBPalette, fPaletteUsed);
          std::memcpy(d + int64_t(x) * px, v.bytes, size_t(px));
        }
      }
      return;
    }
  }
}

}  // namespace vexilo
