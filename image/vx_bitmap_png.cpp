/*
 * Saves a bitmap to a PNG file, and loads one back, through libpng's simplified png_image
 * interface. Both directions go through one packed buffer of 8-bit BGR or BGRA rows, top row
 * first. When the bitmap has an alpha channel, its bytes are carried as the fourth channel. A load
 * builds a new bitmap and assigns it only after every step has succeeded.
 */
#include "image/vx_bitmap_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"

namespace vexilo {

namespace {

// A decoded image larger than this is refused before its pixels are allocated.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

}  // namespace

void VXWritePng(const TVXBitmap& Bitmap, const std::string& FileName) {
  if (Bitmap.IsEmpty() || Bitmap.Width() < 1 || Bitmap.Height() < 1)
    throw EVXException("Cannot write " + FileName + ": the image is empty");
  const TVXBitmap* src = &Bitmap;
  std::unique_ptr<TVXBitmap> converted;
  // libpng is given 3-byte rows, so any other pixel format is converted on a copy and the caller's
  // bitmap stays as it was.
  if (Bitmap.PixelFormat() != vx24RGB) {
    converted = std::make_unique<TVXBitmap>(&Bitmap);
    converted->SetPixelFormat(vx24RGB);
    if (converted->PixelFormat() != vx24RGB) throw EVXException("Cannot write " + FileName + ": out of memory");
    src = converted.get();
  }
  // Alpha is read from the caller's bitmap, while colour comes from src.
  const TVXBitmap* alpha = Bitmap.AlphaChannelChecked();
  const int w = src->Width(), h = src->Height();
  const int channels = alpha != nullptr ? 4 : 3;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = alpha != nullptr ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  // Rows are packed with no padding. For example, w=3 with alpha gives a stride of 3*4=12 bytes.
  std::vector<uint8_t> rows(size_t(w) * size_t(h) * size_t(channels));
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src->ScanLine(y);
    uint8_t* d = rows.data() + size_t(y) * size_t(w) * size_t(channels);
    if (alpha == nullptr) {
      std::memcpy(d, s, size_t(w) * 3);
      continue;
    }
    const uint8_t* a = alpha->ScanLine(y);
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = a[x];
    }
  }
  // Written beside the file and renamed over it once whole: a write that
  // fails (a full disk, say) leaves the file that was there as it was.
  const std::string part = FileName + ".part";
  if (!png_image_write_to_file(&image, part.c_str(), 0, rows.data(), png_int_32(size_t(w) * size_t(channels)),
                               nullptr)) {
    // libpng may leave the message empty, so a fallback reason is used.
    const std::string why = image.message[0] != '\0' ? image.message : "unknown error";
    png_image_free(&image);
    std::remove(part.c_str());
    throw EVXException("Cannot write " + FileName + ": " + why);
  }
  if (std::rename(part.c_str(), FileName.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    std::remove(part.c_str());
    throw EVXException("Cannot write " + FileName + ": " + why);
  }
}

void VXReadPng(const std::string& FileName, TVXBitmap& Bitmap) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, FileName.c_str()))
    throw EVXException("Cannot read " + FileName + ": " + image.message);
  // The product is taken in 64 bits so it cannot wrap. 20000x20000=400,000,000 exceeds
  // 2^28=268,435,456 and is refused, while 16384x16384 is exactly 2^28 and passes.
  if (uint64_t(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    throw EVXException("Cannot read " + FileName + ": the image is too large");
  }
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Asking libpng for BGR or BGRA has it convert grey, palette and 16-bit files to 8-bit samples.
  image.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const size_t channels = hasAlpha ? 4 : 3;
  std::vector<uint8_t> rows(size_t(image.width) * image.height * channels);
  if (!png_image_finish_read(&image, nullptr, rows.data(), png_int_32(image.width * channels), nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw EVXException("Cannot read " + FileName + ": " + why);
  }
  const int w = int(image.width), h = int(image.height);
  // Decoding goes into out, never into Bitmap, so any throw below leaves Bitmap untouched.
  TVXBitmap out;
  if (!out.Allocate(w, h, vx24RGB)) throw EVXException("Cannot read " + FileName + ": out of memory");
  TVXBitmap* alpha = hasAlpha ? out.AlphaChannel() : nullptr;
  if (hasAlpha && alpha == nullptr) throw EVXException("Cannot read " + FileName + ": out of memory");
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = rows.data() + size_t(y) * size_t(w) * channels;
    uint8_t* d = out.ScanLine(y);
    if (!hasAlpha) {
      std::memcpy(d, s, size_t(w) * 3);
      continue;
    }
    uint8_t* a = alpha->ScanLine(y);
    // Each BGRA pixel is split apart: three bytes go to the colour row and the fourth to the alpha
    // channel's row.
    for (int x = 0; x < w; ++x, s += 4, d += 3) {
      d[0] = s[0], d[1] = s[1], d[2] = s[2], a[x] = s[3];
    }
  }
  Bitmap.Assign(&out);
}

}  // namespace vexilo
