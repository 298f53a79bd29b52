// One reader per pixel format that turns a run of a row into colour: TRGB at
// 8 bits a channel, or TRGB48 at 16 for the conversions that keep depth.
// Rendering, resampling, pixel reads and format conversion all read through
// it, so a format gives the same colour on every path.
#pragma once

#include <cstdint>

#include "image/vx_pixel.h"

namespace vexilo {

// The palette of a vx8p row; an index at or past Count reads black.
struct TVXPalette {
  const TRGB* Entries = nullptr;
  int Count = 0;
};

struct TVXRowFetch {
  // n pixels from column x0.
  void (*RGB)(const uint8_t* Row, int x0, int n, TVXPalette Pal, TRGB* Out);
  // n pixels at the columns Cols[0 .. n - 1] (a stretched render's table).
  void (*RGBAt)(const uint8_t* Row, const int32_t* Cols, int n, TVXPalette Pal, TRGB* Out);
  // n pixels from column x0 at 16 bits a channel; formats of 8 bits a
  // channel are widened by 257, so the top byte is what RGB gives, except
  // for vx32f, whose words round where its bytes truncate.
  void (*RGB48)(const uint8_t* Row, int x0, int n, TVXPalette Pal, TRGB48* Out);
  bool Grey;  // one grey channel: r = g = b, its own level
  bool Deep;  // more than 8 bits a channel: RGB48 carries more than RGB
};

// The reader of a format; vxNull and ordinals out of range read black.
const TVXRowFetch& VXRowFetch(TVXPixelFormat Format);

// The grey level of n pixels from column x0: a grey format's own level, the
// global coefficients' grey of a colour format (of its 16-bit colour for the
// deep ones, narrowed).
void FetchGray8Row(TVXPixelFormat Format, const uint8_t* Row, int x0, int n, TVXPalette Pal,
                   uint8_t* Out);
void FetchGray16Row(TVXPixelFormat Format, const uint8_t* Row, int x0, int n, TVXPalette Pal,
                    uint16_t* Out);

// Grey with the global coefficients: (r R + g G + b B) div 100, clamped.
uint16_t RGB48ToGray16(TRGB48 c);

}  // namespace vexilo
