// Compositing rows: RenderToTVXBitmapEx at 1:1 with alpha against pixman
// OVER onto x8r8g8b8 (its SSE2 fast path: the target) and onto 24-bit
// r8g8b8 (a generic path: a report), the opaque 1:1 render against memcpy of
// the same bytes, and MergeWithAlpha of a 400 x 400 overlay against pixman
// OVER onto a8r8g8b8.
//
// pixman works in another format than ours: premultiplied a8r8g8b8 sources
// (our source is straight colour with a separate 8-bit alpha channel) and
// 32-bit destinations (ours are 24-bit), so each side reads and writes its
// own layout of the same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>

#include "bench/bench_picture.h"
#include "bench/bench_row.h"
#include "image/vx_bitmap.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 1920, kH = 1080, kOverlay = 400, kMergeX = 700, kMergeY = 300;

// A source alpha that is neither 0 nor 255 anywhere: a soft gradient with
// noise, like a brush overlay or an anti-aliased layer.
void PaintAlpha(TVXBitmap& b) {
  TVXBitmap* a = b.AlphaChannel();
  uint32_t seed = 777;
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = a->ScanLine(y);
    for (int x = 0; x < b.Width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      p[x] = uint8_t(16 + ((x + 2 * y) % 224) + int(seed >> 29));
    }
  }
  a->SetFull(false);
}

uint32_t Premultiply(uint32_t c, uint32_t a) { return (c * a + 127) / 255; }

// The same pixels as premultiplied a8r8g8b8, the form pixman composites.
std::unique_ptr<TPixmanImage> ToPixmanPremultiplied(TVXBitmap& b) {
  auto img = std::make_unique<TPixmanImage>(b.Width(), b.Height(), PIXMAN_a8r8g8b8);
  TVXBitmap* a = b.AlphaChannel();
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    const uint8_t* q = a->ScanLine(y);
    uint32_t* d = img->Bits.data() + size_t(y) * b.Width();
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      const uint32_t al = q[x];
      d[x] = (al << 24) | (Premultiply(p[2], al) << 16) | (Premultiply(p[1], al) << 8) | Premultiply(p[0], al);
    }
  }
  return img;
}

// A 24-bit pixman destination over rows of our stride (1920 x 3 bytes is
// already a multiple of four).
struct TPixman24 {
  std::vector<uint32_t> Bits;
  pixman_image_t* Image;
  int Stride;
  explicit TPixman24(const TVXBitmap& b) : Stride(int((b.Width() * 3 + 3) / 4 * 4)) {
    Bits.resize(size_t(Stride / 4) * b.Height());
    for (int y = 0; y < b.Height(); ++y)
      std::memcpy(Row(y), b.ScanLine(y), size_t(b.Width()) * 3);
    Image = pixman_image_create_bits(PIXMAN_r8g8b8, b.Width(), b.Height(), Bits.data(), Stride);
  }
  ~TPixman24() { pixman_image_unref(Image); }
  uint8_t* Row(int y) { return reinterpret_cast<uint8_t*>(Bits.data()) + size_t(y) * Stride; }
};

// composite-alpha-vs-pixman-*: the whole 1920 x 1080 picture with soft alpha
// composited onto an opaque one. Bound: 1 level per channel, the rounding of
// pixman's premultiplied source (ours blends the straight colour; measured:
// equal).
void CompositeAlpha(benchmark::State& state, pixman_format_code_t dstFormat) {
  TVXBitmap src(kW, kH, vx24RGB), dst(kW, kH, vx24RGB);
  PaintPicture(src);
  PaintAlpha(src);
  PaintPicture(dst);
  auto psrc = ToPixmanPremultiplied(src);
  std::unique_ptr<TPixmanImage> dst32;
  std::unique_ptr<TPixman24> dst24;
  pixman_image_t* pdst;
  if (dstFormat == PIXMAN_r8g8b8) {
    dst24 = std::make_unique<TPixman24>(dst);
    pdst = dst24->Image;
  } else {
    dst32 = ToPixman(dst, dstFormat);
    pdst = dst32->Image;
  }
  auto ours = [&] {
    src.RenderToTVXBitmapEx(&dst, 0, 0, kW, kH, 0, 0, kW, kH, true, 255, rfNone, vxlNormal, 1.0);
    benchmark::DoNotOptimize(dst.ScanLine(0));
  };
  auto peer = [&] { pixman_image_composite32(PIXMAN_OP_OVER, psrc->Image, nullptr, pdst, 0, 0, 0, 0, 0, 0, kW, kH); };
  ours();
  peer();
  const TPixels theirs = dst24 ? PixelsOfBGR(dst24->Row(0), kW, kH, dst24->Stride)
                               : PixelsOf32(dst32->Bits.data(), kW, kH, kW);
  if (!CheckOutputs(state, Compare(PixelsOf(dst), theirs), {1})) return;
  TimeRow(state, {ours}, {peer});
}

// composite-opaque-vs-memcpy: the opaque render copies; bound 0 (the bytes
// must be the source's).
void CompositeOpaque(benchmark::State& state) {
  TVXBitmap src(kW, kH, vx24RGB), dst(kW, kH, vx24RGB), copy(kW, kH, vx24RGB);
  PaintPicture(src);
  const size_t bytes = size_t(src.Rowlen()) * kH;
  // The rows of one bitmap are one block; its start is the lowest row address.
  const uint8_t* s = std::min(src.ScanLine(0), src.ScanLine(kH - 1));
  uint8_t* d = std::min(copy.ScanLine(0), copy.ScanLine(kH - 1));
  auto ours = [&] {
    src.RenderToTVXBitmapEx(&dst, 0, 0, kW, kH, 0, 0, kW, kH, true, 255, rfNone, vxlNormal, 1.0);
    benchmark::DoNotOptimize(dst.ScanLine(0));
  };
  auto peer = [&] {
    std::memcpy(d, s, bytes);
    benchmark::DoNotOptimize(d);
  };
  ours();
  peer();
  if (!CheckOutputs(state, Compare(PixelsOf(dst), PixelsOf(copy)), {0})) return;
  TimeRow(state, {ours}, {peer});
}

// Our overlay region after a merge, premultiplied by the image's alpha when
// that is soft, as pixman keeps it.
std::vector<uint8_t> MergedRegion(TVXBitmap& image, bool premultiplied) {
  std::vector<uint8_t> out(size_t(kOverlay) * kOverlay * 3);
  for (int y = 0; y < kOverlay; ++y) {
    const uint8_t* p = image.ScanLine(kMergeY + y) + kMergeX * 3;
    const uint8_t* a = image.AlphaChannel()->ScanLine(kMergeY + y) + kMergeX;
    for (int x = 0; x < kOverlay * 3; ++x)
      out[size_t(y) * kOverlay * 3 + x] = uint8_t(premultiplied ? Premultiply(p[x], a[x / 3]) : p[x]);
  }
  return out;
}

// merge-with-alpha[-soft-dst]-vs-pixman: the brush's commit, an overlay with
// soft alpha merged into an opaque image (or, soft-dst, into a layer whose own
// alpha is soft, where the merge runs in reals per pixel). The image keeps
// changing as merges repeat (the soft alpha grows but never claims to be
// full, so every run takes the same path); the check is on the first merge.
// Bound: 1 level onto the opaque image (the premultiplied source's rounding);
// onto the soft layer 2 levels, compared premultiplied, as pixman stores it
// (ours stores straight colour and rounds once more to premultiply here).
void Merge(benchmark::State& state, bool softDst) {
  TVXBitmap overlay(kOverlay, kOverlay, vx24RGB), image(kW, kH, vx24RGB);
  PaintPicture(overlay);
  PaintAlpha(overlay);
  PaintPicture(image);
  if (softDst) PaintAlpha(image);
  else image.AlphaChannel();  // opaque, Full
  auto src = ToPixmanPremultiplied(overlay);
  auto dst = softDst ? ToPixmanPremultiplied(image) : ToPixman(image, PIXMAN_a8r8g8b8);
  auto ours = [&] {
    image.MergeWithAlpha(&overlay, kMergeX, kMergeY, -1, -1, 255, rfNone, vxlNormal, true, 0, 0, 1.0);
    benchmark::DoNotOptimize(image.ScanLine(kMergeY));
  };
  auto peer = [&] {
    pixman_image_composite32(PIXMAN_OP_OVER, src->Image, nullptr, dst->Image, 0, 0, 0, 0, kMergeX, kMergeY,
                             kOverlay, kOverlay);
  };
  ours();
  peer();
  const std::vector<uint8_t> region = MergedRegion(image, softDst);
  const TPixels theirs = PixelsOf32(dst->Bits.data() + size_t(kMergeY) * kW + kMergeX, kOverlay, kOverlay, kW);
  if (!CheckOutputs(state, Compare(PixelsOfBGR(region.data(), kOverlay, kOverlay, kOverlay * 3), theirs),
                    {softDst ? 2 : 1}))
    return;
  TimeRow(state, {ours}, {peer});
}

const bool registered = [] {
  RegisterRow("composite-alpha-vs-pixman-x8r8g8b8", CompositeAlpha, PIXMAN_x8r8g8b8);
  RegisterRow("composite-alpha-vs-pixman-r8g8b8", CompositeAlpha, PIXMAN_r8g8b8);
  RegisterRow("composite-opaque-vs-memcpy", CompositeOpaque);
  RegisterRow("merge-with-alpha-vs-pixman", Merge, false);
  RegisterRow("merge-with-alpha-soft-dst-vs-pixman", Merge, true);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
