// Pixel formats, pixel records and the colour conversions between them.
#pragma once

#include <cstdint>

#include "base/vx_types.h"

namespace vexilo {

enum TVXPixelFormat : uint8_t {
  vxNull = 0,
  vx1g,       // 8 pixels per byte, leftmost in the most significant bit; set = white
  vx8p,       // palette index
  vx8g,       // gray byte (also every alpha channel)
  vx16g,      // little-endian gray word
  vx24RGB,    // TRGB
  vx32f,      // single-precision gray 0..1
  vxCMYK,     // TCMYK, complemented inks
  vx48RGB,    // TRGB48
  vxCIELab,   // TCIELab
  vx32RGB,    // TRGBA
};
constexpr int VXPixelFormatCount = 11;
using TVXPixelFormats = TVXSet<TVXPixelFormat, 16>;

// A value of the enumeration; anything else (a cast number) is refused where
// a format enters a bitmap.
constexpr bool VXValidPixelFormat(TVXPixelFormat f) { return unsigned(f) < unsigned(VXPixelFormatCount); }

// Bits per pixel and channels per pixel of each format.
constexpr int VXBitCount(TVXPixelFormat f) {
  constexpr int bits[VXPixelFormatCount] = {0, 1, 8, 8, 16, 24, 32, 32, 48, 24, 32};
  return unsigned(f) < unsigned(VXPixelFormatCount) ? bits[f] : 0;
}
constexpr int VXChannelCount(TVXPixelFormat f) {
  constexpr int ch[VXPixelFormatCount] = {0, 1, 1, 1, 1, 3, 1, 4, 3, 3, 4};
  return unsigned(f) < unsigned(VXPixelFormatCount) ? ch[f] : 0;
}

// Records with the exact byte layout of a pixel in a row.
#pragma pack(push, 1)
struct TRGB {
  uint8_t b = 0, g = 0, r = 0;
  friend bool operator==(const TRGB&, const TRGB&) = default;
};
struct TRGBA {
  uint8_t b = 0, g = 0, r = 0, a = 0;
  friend bool operator==(const TRGBA&, const TRGBA&) = default;
};
struct TRGB48 {
  uint16_t r = 0, g = 0, b = 0;
  friend bool operator==(const TRGB48&, const TRGB48&) = default;
};
struct TCMYK {
  uint8_t c = 0, m = 0, y = 0, k = 0;
  friend bool operator==(const TCMYK&, const TCMYK&) = default;
};
struct TCIELab {
  uint8_t l = 0;
  int8_t a = 0, b = 0;
  friend bool operator==(const TCIELab&, const TCIELab&) = default;
};
#pragma pack(pop)
static_assert(sizeof(TRGB) == 3 && sizeof(TRGBA) == 4 && sizeof(TRGB48) == 6);
static_assert(sizeof(TCMYK) == 4 && sizeof(TCIELab) == 3);

constexpr TRGB MakeRGB(uint8_t r, uint8_t g, uint8_t b) { return TRGB{b, g, r}; }
constexpr TRGBA MakeRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return TRGBA{b, g, r, a}; }

enum TVXAlphaLocation : uint8_t { iaAlphaChannel = 0, iaRGBA = 1 };
enum TVXBitmapOrigin : uint8_t { vxboBOTTOMLEFT = 0, vxboTOPLEFT = 1 };
enum TVXHAlign : uint8_t { vxhLeft = 0, vxhCenter = 1, vxhRight = 2 };
enum TVXVAlign : uint8_t { vxvTop = 0, vxvCenter = 1, vxvBottom = 2 };
enum TVXDitherMethod : uint8_t { vxOrdered = 0, vxThreshold = 1, vxDithering = 2 };
enum TVXLocation : uint8_t { vxMemory = 0, vxFile = 1, vxTBitmap = 2 };
enum TVXMemoryAllocator : uint8_t { vxmaVCL = 0, vxmaSystem = 1, vxmaAuto = 2 };
enum TVXDataAccessItem : uint8_t { vxdRead = 0, vxdWrite = 1 };
using TVXDataAccess = TVXSet<TVXDataAccessItem, 8>;
enum TFlipDir : uint8_t { fdHorizontal = 0, fdVertical = 1 };

// TColor to TRGB: system colours are resolved first, then the three low bytes
// are taken (so clNone gives white).
TRGB TColor2TRGB(TColor c);
TRGBA TColor2TRGBA(TColor c);  // a = bits 24..31 of the resolved colour
constexpr TColor TRGB2TColor(TRGB c) { return RGBToColor(c.r, c.g, c.b); }

// Gray of a colour with the global coefficients: (r*R + g*G + b*B) div 100.
uint8_t RGB2Gray(TRGB c);

// CMYK bytes hold the complement of the ink (255 = no ink).
TCMYK RGB2CMYK(TRGB c);
TRGB CMYK2RGB(TCMYK c);

// CIE L*a*b* (D65 over sRGB), l = L * 2.55, evaluated in extended precision.
TCIELab RGB2CIELab(TRGB c);
TRGB CIELab2RGB(TCIELab c);

}  // namespace vexilo
