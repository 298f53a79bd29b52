// TVXBitmap: pixel access, fills, palette and simple whole-image queries.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"
#include "image/vx_row_fetch.h"

namespace vexilo {

namespace {

// Converts colors and fill values into the stored bytes of each TVXBitmap pixel format, and uses
// them to read and write single pixels, fill the whole image or clipped rectangles, keep the
// palette, and answer whole-image questions such as grayscale, all black or blank, plus flipping.
// A color or number first becomes a TPixelValue (bytes, a bit and an allOnes flag) through
// ValueFromRGB or ValueFromFill, and is then written by FillPattern or by a per-pixel memcpy.
// Writers keep the shared fFull flag in step, by ClearFullIfNot when they can only lower it and by
// direct assignment when every pixel changes. Alpha lives in the image itself for alpha images, in
// the fourth byte of vx32RGB when AlphaLocation is iaRGBA, and otherwise in the AlphaChannel
// bitmap. In 1-bit rows, pixel 0 is the high bit of byte 0.
inline bool Bit(const uint8_t* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }
// Pixel x is in byte x>>3, high bit first: for x=10 that is byte 1 with mask 0x80>>2 = 0x20.
inline void SetBit(uint8_t* row, int x, bool on) {
  uint8_t m = uint8_t(0x80 >> (x & 7));
  if (on)
    row[x >> 3] |= m;
  else
    row[x >> 3] &= uint8_t(~m);
}

// Fill value v of Fill/FillRect, truncated without overflowing.
int64_t TruncFillValue(double Value) {
  // NaN is the only value unequal to itself, so NaN fills with 0.
  if (!(Value == Value)) return 0;
  // Values near or beyond the int64 range saturate before truncation, so the conversion cannot
  // overflow.
  if (Value >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (Value <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return Trunc(Extended(Value));
}

}  // namespace

// Reads pixel x of a row as TRGB, through the format's row reader.
TRGB ReadRGB(TVXPixelFormat fmt, const uint8_t* row, int x, const std::vector<TRGB>& pal) {
  TRGB c;
  // Reads a run of one pixel starting at x, handing the palette over as pointer and count.
  VXRowFetch(fmt).RGB(row, x, 1, TVXPalette{pal.data(), int(pal.size())}, &c);
  return c;
}

// The nearest used palette entry (squared distance; the first wins a tie).
static uint8_t NearestPaletteIndex(const std::vector<TRGB>& pal, int used, TRGB c) {
  // Only the first `used` entries are searched, capped at the palette size; with none, index 0 is
  // returned.
  int n = std::min<int>(used, int(pal.size()));
  int best = 0;
  int64_t bestD = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < n; ++i) {
    int dr = pal[i].r - c.r, dg = pal[i].g - c.g, db = pal[i].b - c.b;
    int64_t d = int64_t(dr) * dr + int64_t(dg) * dg + int64_t(db) * db;
    // Strict less-than keeps the earlier entry on equal distances.
    if (d < bestD) {
      bestD = d;
      best = i;
      // A distance of 0 cannot be beaten, so the search stops there.
      if (d == 0) break;
    }
  }
  return uint8_t(best);
}

// The value a TRGB is stored as in each format.
TPixelValue ValueFromRGB(TVXPixelFormat fmt, TRGB c, const std::vector<TRGB>& pal, int used) {
  TPixelValue v;
  switch (fmt) {
    case vx1g:
      // Any nonzero channel sets the bit; only pure black stores 0.
      v.bit = c.r != 0 || c.g != 0 || c.b != 0;
      v.allOnes = v.bit;
      break;
    case vx8p:
      v.bytes[0] = NearestPaletteIndex(pal, used, c);
      // allOnes means the stored byte is 255, which for a palette is an index and need not be
      // white.
      v.allOnes = v.bytes[0] == 255;
      break;
    case vx8g:
      v.bytes[0] = RGB2Gray(c);
      v.allOnes = v.bytes[0] == 255;
      break;
    case vx16g: {
      // Multiplying by 257 maps 0..255 onto 0..65535 exactly: 255 * 257 = 65535.
      uint16_t w = uint16_t(RGB2Gray(c) * 257);
      Store(v.bytes, w);
      v.allOnes = w == 65535;
      break;
    }
    case vx24RGB:
      Store(v.bytes, c);
      v.allOnes = c.r == 255 && c.g == 255 && c.b == 255;
      break;
    case vx32RGB:
      // The channels go in reversed field order with a fourth byte of 255; Fill(TRGBA) applies the
      // same swap the other way.
      Store(v.bytes, TRGBA{c.b, c.g, c.r, 255});
      v.allOnes = c.r == 255 && c.g == 255 && c.b == 255;
      break;
    case vx32f: {
      // Gray is scaled to 0..1, so white gives 1.0 and counts as all ones.
      float f = float(Extended(RGB2Gray(c)) / 255.0L);
      Store(v.bytes, f);
      v.allOnes = f >= 1.0f;
      break;
    }
    // allOnes is not set for CMYK or CIELab, which is why SetPixels leaves fFull alone for them.
    case vxCMYK:
      Store(v.bytes, RGB2CMYK(c));
      break;
    case vx48RGB: {
      TRGB48 p{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)};
      Store(v.bytes, p);
      v.allOnes = c.r == 255 && c.g == 255 && c.b == 255;
      break;
    }
    case vxCIELab:
      Store(v.bytes, RGB2CIELab(c));
      break;
    default:
      break;
  }
  return v;
}

// The value Fill(double) stores in each format.
static TPixelValue ValueFromFill(TVXPixelFormat fmt, double Value) {
  TPixelValue v;
  // Truncated once; each integer format then keeps only its low bits.
  int64_t n = TruncFillValue(Value);
  switch (fmt) {
    case vx1g:
      v.bit = n != 0;
      v.allOnes = v.bit;
      break;
    case vx8p:
    case vx8g:
      // uint8_t keeps the low 8 bits, so a value of 300 stores 44.
      v.bytes[0] = uint8_t(n);
      v.allOnes = v.bytes[0] == 255;
      break;
    case vx16g: {
      uint16_t w = uint16_t(n);
      Store(v.bytes, w);
      v.allOnes = w == 65535;
      break;
    }
    case vx24RGB: {
      // The truncated number is read as a TColor and unpacked to channels.
      TRGB c = TColor2TRGB(TColor(n));
      Store(v.bytes, c);
      v.allOnes = c.r == 255 && c.g == 255 && c.b == 255;
      break;
    }
    case vx32f: {
      // The float format uses the untruncated value, and counts as all ones only at exactly 1.0.
      float f = float(Value);
      Store(v.bytes, f);
      v.allOnes = Value == 1.0;
      break;
    }
    case vxCMYK:
      Store(v.bytes, RGB2CMYK(TColor2TRGB(TColor(n))));
      break;
    case vx48RGB: {
      TRGB c = TColor2TRGB(TColor(n));
      Store(v.bytes, TRGB48{uint16_t(c.r * 257), uint16_t(c.g * 257), uint16_t(c.b * 257)});
      break;
    }
    case vxCIELab:
      Store(v.bytes, RGB2CIELab(TColor2TRGB(TColor(n))));
      break;
    case vx32RGB: {
      // All four bytes come from the TColor, so Fill(double) also sets the fourth byte.
      TRGBA c = TColor2TRGBA(TColor(n));
      Store(v.bytes, c);
      v.allOnes = c.r == 255 && c.g == 255 && c.b == 255;
      break;
    }
    default:
      break;
  }
  return v;
}

// Writes v over the inclusive rectangle (already clipped); writeBytes is the
// number of bytes of each pixel written (3 of a vx32RGB pixel keeps its fourth
// byte).
static void FillPattern(TVXBitmap& b, int x1, int y1, int x2, int y2, const TPixelValue& v,
                        int writeBytes) {
  const int bpp = b.BitCount();
  const int n = x2 - x1 + 1;
  // Bits are set one at a time, because the rectangle may start and end inside a byte.
  if (bpp == 1) {
    for (int y = y1; y <= y2; ++y) {
      uint8_t* row = b.ScanLine(y);
      for (int x = x1; x <= x2; ++x) SetBit(row, x, v.bit);
    }
    return;
  }
  const int px = bpp / 8;
  if (px == 1) {
    // With one byte per pixel, each row span is a single memset.
    for (int y = y1; y <= y2; ++y) std::memset(b.ScanLine(y) + x1, v.bytes[0], size_t(n));
    return;
  }
  // First row pixel by pixel, the others copied from it (kept aside: rows
  // of an image on disk are valid one at a time).
  uint8_t* first = b.ScanLine(y1) + int64_t(x1) * px;
  for (int i = 0; i < n; ++i) std::memcpy(first + int64_t(i) * px, v.bytes, size_t(writeBytes));
  std::vector<uint8_t> pattern;
  // The copy is only worth making when whole pixels are written and more rows follow.
  if (writeBytes == px && y2 > y1) {
    pattern.assign(first, first + int64_t(n) * px);
    first = pattern.data();
  }
  for (int y = y1 + 1; y <= y2; ++y) {
    uint8_t* row = b.ScanLine(y) + int64_t(x1) * px;
    if (writeBytes == px) {
      std::memcpy(row, first, size_t(int64_t(n) * px));
    } else {
      // When only some bytes are written, each pixel keeps its own remaining byte, so rows cannot
      // be copied and the pixels are written one by one.
      for (int i = 0; i < n; ++i) std::memcpy(row + int64_t(i) * px, v.bytes, size_t(writeBytes));
    }
  }
}

// Clamps the inclusive corners in place; e.g. x1=-5, x2=3 on a 10-wide image gives 0..3, while
// x1=12 gives x1 > x2 = 9 and returns false, as does an empty image.
static bool ClipInclusive(const TVXBitmap& b, int& x1, int& y1, int& x2, int& y2) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, b.Width() - 1);
  y2 = std::min(y2, b.Height() - 1);
  return !b.IsEmpty() && x1 <= x2 && y1 <= y2;
}

// ---------------------------------------------------------------- Pixels

TRGB TVXBitmap::Pixels(int x, int y) const {
  // An empty image reads as the zero color.
  if (IsEmpty()) return TRGB{};
  return ReadRGB(fPixelFormat, ScanLine(y), x, fRGBPalette);
}

void TVXBitmap::SetPixels(int x, int y, TRGB Value) {
  if (IsEmpty()) return;
  // For vx8p the color becomes the nearest of the used palette entries.
  TPixelValue v = ValueFromRGB(fPixelFormat, Value, fRGBPalette, fPaletteUsed);
  uint8_t* row = ScanLine(y);
  if (fBitCount == 1)
    SetBit(row, x, v.bit);
  else
    std::memcpy(row + int64_t(x) * (fBitCount / 8), v.bytes, size_t(fBitCount / 8));
  // CMYK and CIELab are skipped because their allOnes is never computed.
  if (fPixelFormat != vxCMYK && fPixelFormat != vxCIELab) ClearFullIfNot(v.allOnes);
}

uint8_t TVXBitmap::Alpha(int x, int y) {
  // An alpha image holds one byte per pixel, which is the alpha itself.
  if (fIsAlpha) return ScanLine(y)[x];
  if (fPixelFormat == vx32RGB && AlphaLocation() == iaRGBA) return ScanLine(y)[int64_t(x) * 4 + 3];
  return AlphaChannel()->ScanLine(y)[x];
}

void TVXBitmap::SetAlpha(int x, int y, uint8_t Value) {
  if (fIsAlpha) {
    ScanLine(y)[x] = Value;
  } else if (fPixelFormat == vx32RGB && AlphaLocation() == iaRGBA) {
    ScanLine(y)[int64_t(x) * 4 + 3] = Value;
  } else {
    TVXBitmap* a = AlphaChannel();
    a->ScanLine(y)[x] = Value;
    // A non-opaque value lowers fFull both on the channel and, below, on this image.
    if (Value != 255) a->fFull = false;
  }
  if (Value != 255) fFull = false;
  Changed();
}

bool TVXBitmap::Pixels_vx1g(int x, int y) const { return Bit(ScanLine(y), x); }
void TVXBitmap::SetPixels_vx1g(int x, int y, bool Value) {
  SetBit(ScanLine(y), x, Value);
  // Like the other typed setters, this only lowers fFull and does not call Changed().
  ClearFullIfNot(Value);
}

uint8_t TVXBitmap::Pixels_vx8(int x, int y) const { return ScanLine(y)[x]; }
void TVXBitmap::SetPixels_vx8(int x, int y, uint8_t Value) {
  ScanLine(y)[x] = Value;
  ClearFullIfNot(Value == 255);
}

uint16_t TVXBitmap::Pixels_vx16g(int x, int y) const {
  return Load<uint16_t>(ScanLine(y) + 2 * int64_t(x));
}
void TVXBitmap::SetPixels_vx16g(int x, int y, uint16_t Value) {
  Store(ScanLine(y) + 2 * int64_t(x), Value);
  ClearFullIfNot(Value == 65535);
}

TRGB TVXBitmap::Pixels_vx24RGB(int x, int y) const { return Load<TRGB>(ScanLine(y) + 3 * int64_t(x)); }
void TVXBitmap::SetPixels_vx24RGB(int x, int y, TRGB Value) {
  Store(ScanLine(y) + 3 * int64_t(x), Value);
  ClearFullIfNot(Value.r == 255 && Value.g == 255 && Value.b == 255);
}

TRGBA TVXBitmap::Pixels_vx32RGB(int x, int y) const {
  return Load<TRGBA>(ScanLine(y) + 4 * int64_t(x));
}
void TVXBitmap::SetPixels_vx32RGB(int x, int y, TRGBA Value) {
  Store(ScanLine(y) + 4 * int64_t(x), Value);
  ClearFullIfNot(Value.r == 255 && Value.g == 255 && Value.b == 255);
}

float TVXBitmap::Pixels_vx32f(int x, int y) const { return Load<float>(ScanLine(y) + 4 * int64_t(x)); }
void TVXBitmap::SetPixels_vx32f(int x, int y, float Value) {
  Store(ScanLine(y) + 4 * int64_t(x), Value);
  ClearFullIfNot(Value >= 1.0f);
}

TCMYK TVXBitmap::Pixels_vxCMYK(int x, int y) const { return Load<TCMYK>(ScanLine(y) + 4 * int64_t(x)); }
void TVXBitmap::SetPixels_vxCMYK(int x, int y, TCMYK Value) {
  // No fFull update for CMYK, matching SetPixels.
  Store(ScanLine(y) + 4 * int64_t(x), Value);
}

TCIELab TVXBitmap::Pixels_vxCIELab(int x, int y) const {
  return Load<TCIELab>(ScanLine(y) + 3 * int64_t(x));
}
void TVXBitmap::SetPixels_vxCIELab(int x, int y, TCIELab Value) {
  Store(ScanLine(y) + 3 * int64_t(x), Value);
}

TRGB48 TVXBitmap::Pixels_vx48RGB(int x, int y) const {
  return Load<TRGB48>(ScanLine(y) + 6 * int64_t(x));
}
void TVXBitmap::SetPixels_vx48RGB(int x, int y, TRGB48 Value) {
  Store(ScanLine(y) + 6 * int64_t(x), Value);
  // Full here needs every 16-bit channel at 65535.
  ClearFullIfNot(Value.r == 65535 && Value.g == 65535 && Value.b == 65535);
}

// These return pointers into the row through GetScanLine; writes through them bypass fFull and
// Changed().
TRGB* TVXBitmap::PPixels_vx24RGB(int x, int y) const {
  return reinterpret_cast<TRGB*>(GetScanLine(y) + 3 * int64_t(x));
}
TRGBA* TVXBitmap::PPixels_vx32RGB(int x, int y) const {
  return reinterpret_cast<TRGBA*>(GetScanLine(y) + 4 * int64_t(x));
}
TRGB48* TVXBitmap::PPixels_vx48RGB(int x, int y) const {
  return reinterpret_cast<TRGB48*>(GetScanLine(y) + 6 * int64_t(x));
}

// ---------------------------------------------------------------- palette

TRGB TVXBitmap::Palette(int Index) const {
  // Indices outside the stored entries read as the zero color.
  if (Index < 0 || Index >= int(fRGBPalette.size())) return TRGB{};
  return fRGBPalette[size_t(Index)];
}

void TVXBitmap::SetPalette(int Index, TRGB Value) {
  if (Index < 0 || Index > 255) return;
  // The palette grows straight to 256 entries, so any index 0..255 can be set, with new entries
  // value-initialized.
  if (Index >= int(fRGBPalette.size())) fRGBPalette.resize(256);
  fRGBPalette[size_t(Index)] = Value;
}

// Clamped, so 300 gives 256 and -1 gives 0.
void TVXBitmap::SetPaletteUsed(int Value) { fPaletteUsed = std::clamp(Value, 0, 256); }

void TVXBitmap::CopyPaletteTo(TVXBitmap* Dest) const {
  // Copying onto itself or onto null does nothing.
  if (!Dest || Dest == this) return;
  Dest->fRGBPalette = fRGBPalette;
  Dest->fPaletteUsed = fPaletteUsed;
}

// ---------------------------------------------------------------- fills

void TVXBitmap::FillRectRaw(int x1, int y1, int x2, int y2, double Value, bool KeepFourthByte,
                            int FourthByte) {
  if (!ClipInclusive(*this, x1, y1, x2, y2)) return;
  TPixelValue v = ValueFromFill(fPixelFormat, Value);
  int bytes = fBitCount / 8;
  // For vx32RGB an explicit FourthByte >= 0 overrides the fourth byte; otherwise KeepFourthByte
  // writes only the first 3 bytes of each pixel.
  if (fPixelFormat == vx32RGB && FourthByte >= 0)
    v.bytes[3] = uint8_t(FourthByte);
  else if (fPixelFormat == vx32RGB && KeepFourthByte)
    bytes = 3;
  FillPattern(*this, x1, y1, x2, y2, v, bytes);
}

void TVXBitmap::Fill(double Value) {
  if (!IsEmpty()) {
    TVXAccessScope writeOnly(*this, TVXDataAccess{vxdWrite});  // whole rows: nothing to read in
    FillRectRaw(0, 0, fWidth - 1, fHeight - 1, Value, false);
    // Every pixel now holds v, so fFull is assigned rather than only lowered.
    fFull = ValueFromFill(fPixelFormat, Value).allOnes;
  }
  Changed();
}

void TVXBitmap::FillRect(int x1, int y1, int x2, int y2, double Value) {
  if (ClipInclusive(*this, x1, y1, x2, y2)) {
    // KeepFourthByte is true here, so a rectangle fill on vx32RGB keeps each pixel's fourth byte,
    // whereas Fill overwrites it.
    FillRectRaw(x1, y1, x2, y2, Value, true);
    // An alpha image recomputes fFull with SyncFull, since a partial fill may have made it full;
    // other images can only lose fFull here.
    if (fIsAlpha)
      SyncFull();
    else
      ClearFullIfNot(ValueFromFill(fPixelFormat, Value).allOnes);
  }
  Changed();
}

void TVXBitmap::Fill(TRGBA Value) {
  if (!IsEmpty()) {
    TPixelValue v;
    if (fPixelFormat == vx32RGB) {
      Store(v.bytes, Value);
      v.allOnes = Value.r == 255 && Value.g == 255 && Value.b == 255;
    } else {
      // The TRGBA fields are reversed into a TRGB before conversion, the inverse of the vx32RGB
      // case in ValueFromRGB.
      v = ValueFromRGB(fPixelFormat, TRGB{Value.b, Value.g, Value.r}, fRGBPalette, fPaletteUsed);
    }
    TVXAccessScope writeOnly(*this, TVXDataAccess{vxdWrite});
    FillPattern(*this, 0, 0, fWidth - 1, fHeight - 1, v, fBitCount / 8);
    fFull = v.allOnes;
  }
  // The alpha goes to the separate channel when one exists or alpha is not kept in the RGBA bytes;
  // in the vx32RGB iaRGBA case, Store already wrote it into the fourth byte.
  if (!fIsAlpha && (fAlphaChannel || AlphaLocation() != iaRGBA)) AlphaChannel()->Fill(double(Value.a));
  Changed();
}

void TVXBitmap::ScaleAlphaRect(int x1, int y1, int x2, int y2, uint8_t Value) {
  // Scaling applies only to 8-bit formats, where each byte is treated as an alpha value.
  if (fPixelFormat != vx8g && fPixelFormat != vx8p) return;
  if (!ClipInclusive(*this, x1, y1, x2, y2)) return;
  uint8_t table[256];
  for (int a = 0; a < 256; ++a)
    table[a] = uint8_t(std::min<int64_t>(255, Round(Extended(a) * Value / 255.0L)));
  for (int y = y1; y <= y2; ++y) {
    uint8_t* row = ScanLine(y);
    for (int x = x1; x <= x2; ++x) row[x] = table[row[x]];
  }
  // Scaling can only lower values, but SyncFull recomputes fFull for alpha images.
  if (fIsAlpha) SyncFull();
}

void TVXBitmap::AlphaFill(uint8_t Value, bool Scaled) {
  AlphaFillRect(0, 0, fWidth - 1, fHeight - 1, Value, Scaled);
}

void TVXBitmap::AlphaFillRect(int x1, int y1, int x2, int y2, uint8_t Value, bool Scaled) {
  TVXBitmap* target = fIsAlpha ? this : AlphaChannel();
  if (Scaled)
    target->ScaleAlphaRect(x1, y1, x2, y2, Value);
  else
    target->FillRect(x1, y1, x2, y2, Value);
  // When the target is the separate channel, only it was signalled by FillRect, so this image
  // reports the change itself.
  if (target != this) Changed();
}

// ---------------------------------------------------------------- queries

bool TVXBitmap::IsGrayScale() const {
  switch (fPixelFormat) {
    case vx1g:
    case vx8g:
    case vx16g:
    case vx32f:
      return true;
    case vxNull:
      return false;
    case vx8p: {
      // For a palette, only the used entries are checked.
      int n = std::min<int>(fPaletteUsed, int(fRGBPalette.size()));
      for (int i = 0; i < n; ++i)
        if (fRGBPalette[i].r != fRGBPalette[i].g || fRGBPalette[i].g != fRGBPalette[i].b) return false;
      return true;
    }
    default:
      break;
  }
  const TVXRowFetch& fetch = VXRowFetch(fPixelFormat);
  std::vector<TRGB> c(static_cast<size_t>(fWidth));
  for (int y = 0; y < fHeight; ++y) {
    fetch.RGB(ScanLine(y), 0, fWidth, PaletteView(), c.data());
    for (const TRGB& p : c)
      if (p.r != p.g || p.g != p.b) return false;
  }
  // Formats without a shortcut are checked row by row; an empty image skips the loop and returns
  // false.
  return !IsEmpty();
}

bool TVXBitmap::IsAllBlack() const {
  if (IsEmpty()) return false;
  const TVXRowFetch& fetch = VXRowFetch(fPixelFormat);
  std::vector<TRGB> c(static_cast<size_t>(fWidth));
  for (int y = 0; y < fHeight; ++y) {
    fetch.RGB(ScanLine(y), 0, fWidth, PaletteView(), c.data());
    for (const TRGB& p : c)
      if (p.r | p.g | p.b) return false;
  }
  return true;
}

bool TVXBitmap::IsBlank() const {
  if (IsEmpty()) return false;
  if (fBitCount == 1) {
    // Every pixel is compared with pixel (0,0); for byte formats the comparison is on raw bytes,
    // so a vx32RGB fourth byte counts too.
    bool first = Bit(ScanLine(0), 0);
    for (int y = 0; y < fHeight; ++y) {
      const uint8_t* row = ScanLine(y);
      for (int x = 0; x < fWidth; ++x)
        if (Bit(row, x) != first) return false;
    }
    return true;
  }
  const int px = fBitCount / 8;
  const uint8_t* first = ScanLine(0);
  for (int y = 0; y < fHeight; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int x = 0; x < fWidth; ++x)
      if (std::memcmp(row + int64_t(x) * px, first, size_t(px)) != 0) return false;
  }
  return true;
}

void TVXBitmap::Flip(TFlipDir Dir) {
  if (!IsEmpty()) {
    if (Dir == fdVertical) {
      // A vertical flip swaps whole rows.
      SwapRowsVertically(*this, fHeight, fRowLen);
    } else {
      std::vector<uint8_t> tmp(static_cast<size_t>(fRowLen));
      for (int y = 0; y < fHeight; ++y) {
        uint8_t* row = ScanLine(y);
        std::memcpy(tmp.data(), row, size_t(fRowLen));
        // A horizontal flip copies the row aside and writes each pixel back from its mirrored
        // position; CopyPixelRun takes the bit count, so 1-bit rows work the same way.
        for (int x = 0; x < fWidth; ++x) CopyPixelRun(tmp.data(), fWidth - 1 - x, row, x, 1, fBitCount);
      }
    }
    // The alpha channel is flipped too, so it stays aligned with the pixels.
    if (fAlphaChannel) fAlphaChannel->Flip(Dir);
  }
  Changed();
}

}  // namespace vexilo
