// PNG files of bitmaps (libpng): 8-bit RGB, or RGBA when the bitmap has an
// alpha channel; pixels as they are, no colour management.
#pragma once

#include <string>

namespace vexilo {

class TVXBitmap;

// Writes Bitmap (any pixel format; converted to true colour on a copy).
// Throws EVXException with the reason when the bitmap is empty or the file
// cannot be written; a file left half written is removed.
void VXWritePng(const TVXBitmap& Bitmap, const std::string& FileName);
// Reads a PNG file into Bitmap: vx24RGB, with an alpha channel when the file
// has one. Throws EVXException with the reason; Bitmap is left as it was.
void VXReadPng(const std::string& FileName, TVXBitmap& Bitmap);

}  // namespace vexilo
