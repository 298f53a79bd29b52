// Compositing rows: RenderToTVXBitmapEx at 1:1 with alpha against pixman
// OVER (onto 24-bit and onto x8r8g8b8), the opaque 1:1 render against memcpy
// of the same bytes, and MergeWithAlpha of a 400 x 400 overlay against pixman
// OVER onto a8r8g8b8. Each row runs "/ours" and "/peer" on the same pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>

#include "bench_picture.h"
#include "image/vx_bitmap.h"

namespace vexilo::bench {
namespace {

constexpr int kW = 1920, kH = 1080, kOverlay = 400;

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
      auto pm = [&](uint32_t c) { return (c * al + 127) / 255; };
      d[x] = (al << 24) | (pm(p[2]) << 16) | (pm(p[1]) << 8) | pm(p[0]);
    }
  }
  return img;
}

void OursAlpha(benchmark::State& state) {
  TVXBitmap src(kW, kH, vx24RGB), dst(kW, kH, vx24RGB);
  PaintPicture(src);
  PaintAlpha(src);
  PaintPicture(dst);
  for (auto _ : state) {
    src.RenderToTVXBitmapEx(&dst, 0, 0, kW, kH, 0, 0, kW, kH, true, 255, rfNone, vxlNormal, 1.0);
    benchmark::DoNotOptimize(dst.ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3);
}

void PeerAlpha(benchmark::State& state, pixman_format_code_t dstFormat) {
  TVXBitmap pic(kW, kH, vx24RGB), back(kW, kH, vx24RGB);
  PaintPicture(pic);
  PaintAlpha(pic);
  PaintPicture(back);
  auto src = ToPixmanPremultiplied(pic);
  std::unique_ptr<TPixmanImage> dst32;
  std::vector<uint32_t> bits24;
  pixman_image_t* dst = nullptr;
  if (dstFormat == PIXMAN_r8g8b8) {
    // 24-bit rows, 4-byte aligned like ours (1920 x 3 bytes is already).
    const int stride = ((kW * 3 + 3) / 4) * 4;
    bits24.resize(size_t(stride / 4) * kH);
    for (int y = 0; y < kH; ++y)
      std::memcpy(reinterpret_cast<uint8_t*>(bits24.data()) + size_t(y) * stride, back.ScanLine(y),
                  size_t(kW) * 3);
    dst = pixman_image_create_bits(PIXMAN_r8g8b8, kW, kH, bits24.data(), stride);
  } else {
    dst32 = ToPixman(back, dstFormat);
    dst = pixman_image_ref(dst32->Image);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src->Image, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dst);
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3);
}

void OursOpaque(benchmark::State& state) {
  TVXBitmap src(kW, kH, vx24RGB), dst(kW, kH, vx24RGB);
  PaintPicture(src);
  for (auto _ : state) {
    src.RenderToTVXBitmapEx(&dst, 0, 0, kW, kH, 0, 0, kW, kH, true, 255, rfNone, vxlNormal, 1.0);
    benchmark::DoNotOptimize(dst.ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * src.Rowlen() * kH);
}

void PeerMemcpy(benchmark::State& state) {
  TVXBitmap src(kW, kH, vx24RGB), dst(kW, kH, vx24RGB);
  PaintPicture(src);
  const size_t bytes = size_t(src.Rowlen()) * kH;
  // The rows of one bitmap are one block; its start is the lowest row address.
  const uint8_t* s = std::min(src.ScanLine(0), src.ScanLine(kH - 1));
  uint8_t* d = std::min(dst.ScanLine(0), dst.ScanLine(kH - 1));
  for (auto _ : state) {
    std::memcpy(d, s, bytes);
    benchmark::DoNotOptimize(d);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// The brush's commit: an overlay with soft alpha merged into an opaque image.
void OursMerge(benchmark::State& state) {
  TVXBitmap overlay(kOverlay, kOverlay, vx24RGB), image(kW, kH, vx24RGB);
  PaintPicture(overlay);
  PaintAlpha(overlay);
  PaintPicture(image);
  image.AlphaChannel();  // opaque, Full
  for (auto _ : state) {
    image.MergeWithAlpha(&overlay, 700, 300, -1, -1, 255, rfNone, vxlNormal, true, 0, 0, 1.0);
    benchmark::DoNotOptimize(image.ScanLine(300));
    benchmark::ClobberMemory();
  }
}

// The same onto an image whose own alpha is soft (a layer, not the canvas):
// the merge then runs in reals per pixel.
void OursMergeSoft(benchmark::State& state) {
  TVXBitmap overlay(kOverlay, kOverlay, vx24RGB), image(kW, kH, vx24RGB);
  PaintPicture(overlay);
  PaintAlpha(overlay);
  PaintPicture(image);
  PaintAlpha(image);
  for (auto _ : state) {
    // The alpha grows with every merge, but the channel never claims to be
    // full, so each run takes the per-pixel path in reals, like the peer's.
    image.MergeWithAlpha(&overlay, 700, 300, -1, -1, 255, rfNone, vxlNormal, true, 0, 0, 1.0);
    benchmark::DoNotOptimize(image.ScanLine(300));
    benchmark::ClobberMemory();
  }
}

void PeerMerge(benchmark::State& state, bool softDst) {
  TVXBitmap overlay(kOverlay, kOverlay, vx24RGB), image(kW, kH, vx24RGB);
  PaintPicture(overlay);
  PaintAlpha(overlay);
  PaintPicture(image);
  if (softDst) PaintAlpha(image);
  auto src = ToPixmanPremultiplied(overlay);
  auto dst = softDst ? ToPixmanPremultiplied(image) : ToPixman(image, PIXMAN_a8r8g8b8);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src->Image, nullptr, dst->Image, 0, 0, 0, 0, 700,
                             300, kOverlay, kOverlay);
    benchmark::ClobberMemory();
  }
}

const bool registered = [] {
  // Names stay "<row>/ours" and "<row>/peer" (no "/real_time" suffix): the report
  // pairs rows by name and reads the wall-clock time of each run.
  auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
  ms(benchmark::RegisterBenchmark("composite-alpha-vs-pixman-r8g8b8/ours", OursAlpha));
  ms(benchmark::RegisterBenchmark("composite-alpha-vs-pixman-r8g8b8/peer", PeerAlpha, PIXMAN_r8g8b8));
  ms(benchmark::RegisterBenchmark("composite-alpha-vs-pixman-x8r8g8b8/ours", OursAlpha));
  ms(benchmark::RegisterBenchmark("composite-alpha-vs-pixman-x8r8g8b8/peer", PeerAlpha,
                                  PIXMAN_x8r8g8b8));
  ms(benchmark::RegisterBenchmark("composite-opaque-vs-memcpy/ours", OursOpaque));
  ms(benchmark::RegisterBenchmark("composite-opaque-vs-memcpy/peer", PeerMemcpy));
  ms(benchmark::RegisterBenchmark("merge-with-alpha-vs-pixman/ours", OursMerge));
  ms(benchmark::RegisterBenchmark("merge-with-alpha-vs-pixman/peer", PeerMerge, false));
  ms(benchmark::RegisterBenchmark("merge-with-alpha-soft-dst-vs-pixman/ours", OursMergeSoft));
  ms(benchmark::RegisterBenchmark("merge-with-alpha-soft-dst-vs-pixman/peer", PeerMerge, true));
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
