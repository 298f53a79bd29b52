// Resampling rows, each on a photo-like 24-bit picture:
//  - rfFastLinear against OpenCV's cv::resize INTER_LINEAR (one thread) at
//    2x, 0.5x and the non-integer 1.37x and 0.73x of a 1920 x 1080 picture:
//    the targets; and against pixman's bilinear scaling (reports).
//  - rfLanczos3 on one thread against libvips' vips_reduce with its Lanczos3
//    kernel (one thread) at 0.5x and 0.73x: the targets; and against pixman's
//    separable Lanczos3 convolution (a report: pixman evaluates the whole
//    2-D footprint per output pixel).
//  - rfLanczos3 on two threads against one, and a CIELab source against the
//    same picture in 24-bit (the cost of reading Lab as RGB).
//
// The semantics differ between the sides, so each row's check allows what
// they explain (figures measured on this picture in brackets):
//  - rfFastLinear magnifies by sampling destination column j at source
//    position j / scale (no half-pixel shift at 2x), OpenCV and pixman at
//    (j + 0.5) / scale - 0.5: a quarter pixel apart at 2x, 0.135 of a pixel
//    at 1.37x. Between two neighbours that differ by at most 255 that moves a
//    value by at most 64 and 35 levels (plus 1 of rounding): the max bounds
//    (measured 52 and 29, at the hard edges of the x ^ y pattern); PSNR
//    >= 38 dB at 2x (40.2) and >= 43 dB at 1.37x (45.4).
//  - At 0.5x both sides average 2 x 2 blocks: at most 1 level of rounding
//    apart, >= 47 dB (50.1), except at the last column and row, which
//    rfFastLinear takes from one source pixel (the 2-pixel margin).
//  - At 0.73x rfFastLinear averages the whole run of source pixels under a
//    destination pixel, OpenCV interpolates two of them: >= 32 dB (34.5).
//  - rfLanczos3 weighs in 8-bit fixed point, horizontal pass first, with
//    8-bit intermediate rows clamped and truncated; libvips runs the vertical
//    pass first and rounds, pixman filters in 2-D. Where the kernel rings at
//    the pattern's hard edges the clamping differs by tens of levels, so the
//    bound is on PSNR: >= 41 dB (43.4 at 0.5x, 43.5 for pixman), >= 43 dB at
//    0.73x (45.5).
// The peers' formats: OpenCV reads and writes the same packed 3-byte pixels
// as ours (blue, green, red); libvips a packed red, green, blue uchar image
// in memory, written out to a memory buffer (it computes lazily: writing is
// what runs the filter); pixman 32-bit x8r8g8b8 pixels.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <vips/vips.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/vx_settings.h"
#include "bench/bench_picture.h"
#include "bench/bench_row.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample.h"

namespace vexilo::bench {
namespace {

struct TSize {
  int W, H;
};

// Our resample of a fixed source into a fixed destination, on the given
// number of threads (0: the settings' default).
struct TOurResample {
  TVXBitmap Src, Dst;
  TResampleFilter Filter;
  int Threads;
  TOurResample(TSize s, TSize d, TResampleFilter f, int threads)
      : Src(s.W, s.H, vx24RGB), Dst(d.W, d.H, vx24RGB), Filter(f), Threads(threads) {
    PaintPicture(Src);
  }
  void Run() {
    TVXGlobalSettings saved = VXGlobalSettings();
    if (Threads > 0) VXGlobalSettings().ImageProcMaxThreads = Threads;
    ResampleBitmapTo(&Src, &Dst, nullptr, {}, Filter);
    VXGlobalSettings() = saved;
    benchmark::DoNotOptimize(Dst.ScanLine(0));
  }
};

// The picture's pixels packed, top row first, as the peers take them.
std::vector<uint8_t> Packed(const TVXBitmap& b, bool rgb) {
  std::vector<uint8_t> out(size_t(b.Width()) * b.Height() * 3);
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanLine(y);
    uint8_t* d = out.data() + size_t(y) * b.Width() * 3;
    for (int x = 0; x < b.Width(); ++x, p += 3, d += 3) {
      d[0] = rgb ? p[2] : p[0];
      d[1] = p[1];
      d[2] = rgb ? p[0] : p[2];
    }
  }
  return out;
}

// ---- OpenCV ----

// rfFastLinear against cv::resize INTER_LINEAR.
void FastLinearVsOpenCV(benchmark::State& state, TSize s, TSize d, int margin, TBound bound) {
  cv::setNumThreads(1);
  TOurResample ours(s, d, rfFastLinear, 0);
  std::vector<uint8_t> in = Packed(ours.Src, false);
  cv::Mat src(s.H, s.W, CV_8UC3, in.data());
  cv::Mat dst(d.H, d.W, CV_8UC3);
  auto peer = [&] {
    cv::resize(src, dst, cv::Size(d.W, d.H), 0, 0, cv::INTER_LINEAR);
    benchmark::DoNotOptimize(dst.data);
  };
  ours.Run();
  peer();
  if (!CheckOutputs(state, Compare(PixelsOf(ours.Dst), PixelsOfBGR(dst.data, d.W, d.H, int64_t(dst.step)), margin),
                    bound))
    return;
  TimeRow(state, {[&] { ours.Run(); }}, {peer});
}

// ---- libvips ----

bool VipsReady() {
  static const bool ready = [] {
    if (VIPS_INIT("vexilo_bench") != 0) return false;
    vips_concurrency_set(1);
    // Every run must compute: no operation is answered from the cache.
    vips_cache_set_max(0);
    return true;
  }();
  return ready;
}

// rfLanczos3 on one thread against vips_reduce with the Lanczos3 kernel.
void Lanczos3VsVips(benchmark::State& state, TSize s, TSize d, int margin, TBound bound) {
  if (!CheckThat(state, VipsReady(), "libvips did not start")) return;
  TOurResample ours(s, d, rfLanczos3, 1);
  std::vector<uint8_t> in = Packed(ours.Src, true);
  VipsImage* src = vips_image_new_from_memory(in.data(), in.size(), s.W, s.H, 3, VIPS_FORMAT_UCHAR);
  std::unique_ptr<VipsImage, void (*)(VipsImage*)> srcOwner(src, [](VipsImage* i) { g_object_unref(i); });
  const double hshrink = double(s.W) / d.W, vshrink = double(s.H) / d.H;
  std::vector<uint8_t> out;
  bool sizeOk = true;
  auto peer = [&] {
    VipsImage* r = nullptr;
    if (vips_reduce(src, &r, hshrink, vshrink, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) != 0) {
      sizeOk = false;
      return;
    }
    size_t n = 0;
    void* bytes = vips_image_write_to_memory(r, &n);
    sizeOk = sizeOk && bytes && vips_image_get_width(r) == d.W && vips_image_get_height(r) == d.H;
    if (bytes && out.empty()) out.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + n);
    g_free(bytes);
    g_object_unref(r);
  };
  ours.Run();
  peer();
  if (!CheckThat(state, sizeOk && out.size() == size_t(d.W) * d.H * 3, "libvips' result is not the size asked"))
    return;
  if (!CheckOutputs(state, Compare(PixelsOf(ours.Dst), PixelsOfRGB(out.data(), d.W, d.H, int64_t(d.W) * 3), margin),
                    bound))
    return;
  TimeRow(state, {[&] { ours.Run(); }}, {peer});
}

// ---- pixman ----

// pixman scales with a transform that maps destination to source pixels;
// PAD repeat clamps at the edges as our filters do.
void VsPixman(benchmark::State& state, TSize s, TSize d, TResampleFilter f, int margin, TBound bound) {
  TOurResample ours(s, d, f, 1);
  auto src = ToPixman(ours.Src);
  TPixmanImage dst(d.W, d.H, PIXMAN_x8r8g8b8);
  pixman_transform_t t;
  const pixman_fixed_t fx = pixman_double_to_fixed(double(s.W) / d.W);
  const pixman_fixed_t fy = pixman_double_to_fixed(double(s.H) / d.H);
  pixman_transform_init_scale(&t, fx, fy);
  pixman_image_set_transform(src->Image, &t);
  pixman_image_set_repeat(src->Image, PIXMAN_REPEAT_PAD);
  pixman_fixed_t* params = nullptr;
  if (f == rfLanczos3) {
    int n = 0;
    params = pixman_filter_create_separable_convolution(&n, fx, fy, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
                                                        PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_LANCZOS3, 4, 4);
    pixman_image_set_filter(src->Image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  } else {
    pixman_image_set_filter(src->Image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  std::unique_ptr<pixman_fixed_t, void (*)(void*)> paramsOwner(params, free);
  auto peer = [&] {
    pixman_image_composite32(PIXMAN_OP_SRC, src->Image, nullptr, dst.Image, 0, 0, 0, 0, 0, 0, d.W, d.H);
    benchmark::DoNotOptimize(dst.Bits.data());
  };
  ours.Run();
  peer();
  if (!CheckOutputs(state, Compare(PixelsOf(ours.Dst), PixelsOf32(dst.Bits.data(), d.W, d.H, d.W), margin), bound)) return;
  TimeRow(state, {[&] { ours.Run(); }}, {peer});
}

// ---- ours against ours ----

// Two threads against one: the bands compute whole rows from the same
// tables, so the pictures must be equal (bound 0).
void Lanczos3Threads(benchmark::State& state) {
  TOurResample two({1920, 1080}, {960, 540}, rfLanczos3, 2), one({1920, 1080}, {960, 540}, rfLanczos3, 1);
  two.Run();
  one.Run();
  if (!CheckOutputs(state, Compare(PixelsOf(two.Dst), PixelsOf(one.Dst)), {0})) return;
  TimeRow(state, {[&] { two.Run(); }}, {[&] { one.Run(); }});
}

// The picture stored as CIELab (8 bits a channel), resampled into a 24-bit
// bitmap, against the 24-bit picture. Bound: Lab's 8-bit quantisation moves
// a saturated colour by several levels of RGB: at most 12 (measured 10) and
// at least 42 dB (46.7).
void CieLab(benchmark::State& state) {
  TOurResample lab({1920, 1080}, {960, 540}, rfFastLinear, 0), rgb({1920, 1080}, {960, 540}, rfFastLinear, 0);
  lab.Src.SetPixelFormat(vxCIELab);
  lab.Run();
  rgb.Run();
  if (!CheckOutputs(state, Compare(PixelsOf(lab.Dst), PixelsOf(rgb.Dst)), {12, 42})) return;
  TimeRow(state, {[&] { lab.Run(); }}, {[&] { rgb.Run(); }});
}

const bool registered = [] {
  const TSize hd{1920, 1080}, half{960, 540}, up137{2630, 1480}, down073{1402, 788};
  // The bounds: see the comment at the top.
  // Margins: 2 pixels for the linear filters, 4 for Lanczos3's wider reach.
  RegisterRow("fastlinear-up2-vs-opencv-linear", FastLinearVsOpenCV, half, hd, 2, TBound{65, 38});
  RegisterRow("fastlinear-down2-vs-opencv-linear", FastLinearVsOpenCV, hd, half, 2, TBound{1, 47});
  RegisterRow("fastlinear-up137-vs-opencv-linear", FastLinearVsOpenCV, hd, up137, 2, TBound{36, 43});
  RegisterRow("fastlinear-down073-vs-opencv-linear", FastLinearVsOpenCV, hd, down073, 2, TBound{255, 32});
  RegisterRow("lanczos3-down2-vs-vips", Lanczos3VsVips, hd, half, 4, TBound{255, 41});
  RegisterRow("lanczos3-down073-vs-vips", Lanczos3VsVips, hd, down073, 4, TBound{255, 43});
  RegisterRow("lanczos3-2threads-vs-1thread", Lanczos3Threads);
  RegisterRow("fastlinear-up2-vs-pixman-bilinear", VsPixman, half, hd, rfFastLinear, 2, TBound{65, 38});
  RegisterRow("fastlinear-down2-vs-pixman-bilinear", VsPixman, hd, half, rfFastLinear, 2, TBound{1, 47});
  RegisterRow("lanczos3-down2-vs-pixman-convolution", VsPixman, hd, half, rfLanczos3, 4, TBound{255, 41});
  RegisterRow("cielab-down2-vs-24bit", CieLab);
  return true;
}();

}  // namespace
}  // namespace vexilo::bench
