// Resampling rows: rfFastLinear against pixman's bilinear scaling, rfLanczos3
// against pixman's separable Lanczos3 convolution, rfLanczos3 on two threads
// against one, and a CIELab source against the same picture in 24-bit (the
// cost of reading Lab as RGB). Each row runs "/ours" and "/peer" on the same
// picture.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>

#include "base/vx_settings.h"
#include "bench_picture.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"

namespace vexilo::bench {
namespace {

void OursResample(benchmark::State& state, int sw, int sh, int dw, int dh, TResampleFilter f,
                  int threads) {
  TVXGlobalSettings saved = VXGlobalSettings();
  if (threads > 0) VXGlobalSettings().ImageProcMaxThreads = threads;
  TVXBitmap src(sw, sh, vx24RGB), dst(dw, dh, vx24RGB);
  PaintPicture(src);
  for (auto _ : state) {
    ResampleBitmapTo(&src, &dst, nullptr, {}, f);
    benchmark::DoNotOptimize(dst.ScanLine(0));
    benchmark::ClobberMemory();
  }
  VXGlobalSettings() = saved;
}

// The picture stored as CIELab, resampled into a 24-bit bitmap.
void OursResampleLab(benchmark::State& state, int sw, int sh, int dw, int dh) {
  TVXBitmap src(sw, sh, vx24RGB), dst(dw, dh, vx24RGB);
  PaintPicture(src);
  src.SetPixelFormat(vxCIELab);
  for (auto _ : state) {
    ResampleBitmapTo(&src, &dst, nullptr, {}, rfFastLinear);
    benchmark::DoNotOptimize(dst.ScanLine(0));
    benchmark::ClobberMemory();
  }
}

// pixman scales with a transform that maps destination to source pixels;
// PAD repeat clamps at the edges as our filters do.
void PeerPixmanScale(benchmark::State& state, int sw, int sh, int dw, int dh, bool lanczos) {
  TVXBitmap pic(sw, sh, vx24RGB);
  PaintPicture(pic);
  auto src = ToPixman(pic);
  TPixmanImage dst(dw, dh, PIXMAN_x8r8g8b8);
  pixman_transform_t t;
  const pixman_fixed_t fx = pixman_double_to_fixed(double(sw) / dw);
  const pixman_fixed_t fy = pixman_double_to_fixed(double(sh) / dh);
  pixman_transform_init_scale(&t, fx, fy);
  pixman_image_set_transform(src->Image, &t);
  pixman_image_set_repeat(src->Image, PIXMAN_REPEAT_PAD);
  pixman_fixed_t* params = nullptr;
  if (lanczos) {
    int n = 0;
    params = pixman_filter_create_separable_convolution(
        &n, fx, fy, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3,
        PIXMAN_KERNEL_LANCZOS3, 4, 4);
    pixman_image_set_filter(src->Image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  } else {
    pixman_image_set_filter(src->Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src->Image, nullptr, dst.Image, 0, 0, 0, 0, 0, 0, dw, dh);
    benchmark::DoNotOptimize(dst.Bits.data());
    benchmark::ClobberMemory();
  }
  free(params);
}

const bool registered = [] {
  auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); };
  ms(benchmark::RegisterBenchmark("fastlinear-up2-vs-pixman-bilinear/ours", OursResample, 960, 540,
                                  1920, 1080, rfFastLinear, 0));
  ms(benchmark::RegisterBenchmark("fastlinear-up2-vs-pixman-bilinear/peer", PeerPixmanScale, 960,
                                  540, 1920, 1080, false));
  ms(benchmark::RegisterBenchmark("fastlinear-down2-vs-pixman-bilinear/ours", OursResample, 1920,
                                  1080, 960, 540, rfFastLinear, 0));
  ms(benchmark::RegisterBenchmark("fastlinear-down2-vs-pixman-bilinear/peer", PeerPixmanScale, 1920,
                                  1080, 960, 540, false));
  // One thread against pixman's one; the next row shows what threads add.
  ms(benchmark::RegisterBenchmark("lanczos3-down2-vs-pixman-convolution/ours", OursResample, 1920,
                                  1080, 960, 540, rfLanczos3, 1));
  ms(benchmark::RegisterBenchmark("lanczos3-down2-vs-pixman-convolution/peer", PeerPixmanScale,
                                  1920, 1080, 960, 540, true));
  ms(benchmark::RegisterBenchmark("lanczos3-2threads-vs-1thread/ours", OursResample, 1920, 1080,
                                  960, 540, rfLanczos3, 2));
  ms(benchmark::RegisterBenchmark("lanczos3-2threads-vs-1thread/peer", OursResample, 1920, 1080,
                                  960, 540, rfLanczos3, 1));
  ms(benchmark::RegisterBenchmark("cielab-down2-vs-24bit/ours", OursResampleLab, 1920, 1080, 960, 540));
  ms(benchmark::RegisterBenchmark("cielab-down2-vs-24bit/peer", OursResample, 1920, 1080, 960, 540,
                                  rfFastLinear, 0));
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
