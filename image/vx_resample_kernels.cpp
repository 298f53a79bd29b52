// The kernel filters (rfTriangle .. rfLinear): separable two-pass rescaling
// with integer weights scaled by 256 and a quantised intermediate image.
// Both passes are split into bands of rows run on a few threads of our own,
// joined before returning; every band computes whole rows from shared
// read-only tables, so the bytes do not depend on the number of bands.
#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "image/vx_resample_internal.h"

namespace vexilo {
namespace resample_internal {

namespace {

Extended Sinc(Extended x) {
  if (x == 0) return 1;
  const Extended px = 3.14159265358979323846264338327950288L * x;
  return std::sin(px) / px;
}

Extended Kernel(TResampleFilter Filter, Extended x) {
  const Extended t = std::fabs(x);
  switch (Filter) {
    case rfTriangle:
      return t < 1 ? 1 - t : 0;
    case rfHermite:
      return t < 1 ? (2 * t - 3) * t * t + 1 : 0;
    case rfBell:
      if (t < 0.5L) return 0.75L - t * t;
      if (t < 1.5L) return 0.5L * (t - 1.5L) * (t - 1.5L);
      return 0;
    case rfBSpline:
      if (t < 1) return 0.5L * t * t * t - t * t + 2.0L / 3.0L;
      if (t < 2) return (2 - t) * (2 - t) * (2 - t) / 6;
      return 0;
    case rfLanczos3:
      return t < 3 ? Sinc(x) * Sinc(x / 3) : 0;
    case rfMitchell:
      if (t < 1) return (7 * t * t * t - 12 * t * t + 16.0L / 3.0L) / 6;
      if (t < 2) return (-(7.0L / 3.0L) * t * t * t + 12 * t * t - 20 * t + 32.0L / 3.0L) / 6;
      return 0;
    case rfNearest:
      return (x > -0.5L && x <= 0.5L) ? 1 : 0;
    case rfLinear:
      if (x >= -1 && x < 0) return 1 + x;
      if (x >= 0 && x < 1) return 1 - x;
      return 0;
    default:
      return 0;
  }
}

// The number of bands for a pass over Rows rows of an image of Pixels pixels.
int BandCount(const TVXBitmap& Src, int Rows) {
  const TVXGlobalSettings& s = VXGlobalSettings();
  int64_t pixels = int64_t(Src.Width()) * Src.Height();
  if (Src.Location() == vxFile || pixels < s.ImageProcThreadsMinSize) return 1;
  int cpus = int(std::max(1u, std::thread::hardware_concurrency()));
  int n = std::min(s.ImageProcMaxThreads, cpus);
  return Clamp(n, 1, std::max(1, Rows));
}

// Runs Work(first, last, band) over Rows rows in Bands bands of Rows div Bands
// rows (the last band takes the remainder). Band 0 runs on the calling thread;
// the call returns when every band has finished, rethrowing the first failure.
template <typename F>
void RunBands(int Rows, int Bands, const F& Work) {
  if (Bands <= 1) {
    Work(0, Rows - 1, 0);
    return;
  }
  const int per = Rows / Bands;
  std::vector<std::exception_ptr> errors(Bands);
  std::vector<std::thread> threads;
  threads.reserve(Bands - 1);
  for (int b = 1; b < Bands; ++b) {
    int first = b * per, last = b == Bands - 1 ? Rows - 1 : first + per - 1;
    threads.emplace_back([&, first, last, b] {
      try {
        Work(first, last, b);
      } catch (...) {
        errors[b] = std::current_exception();
      }
    });
  }
  try {
    Work(0, per - 1, 0);
  } catch (...) {
    errors[0] = std::current_exception();
  }
  for (std::thread& t : threads) t.join();
  for (std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

// Flattened contributions with the divisor of each destination index.
struct TFlatContrib {
  std::vector<int> Start;     // per index, into Pixel / Weight
  std::vector<int> Pixel;     // source index
  std::vector<int> Weight;
  std::vector<int64_t> Sum;   // divisor per index (256 for a zero sum)
};

TFlatContrib Flatten(const TContributionList& l) {
  TFlatContrib f;
  f.Start = l.Start;
  f.Pixel.reserve(l.Items.size());
  f.Weight.reserve(l.Items.size());
  for (const TContributor& c : l.Items) {
    f.Pixel.push_back(c.Pixel);
    f.Weight.push_back(c.Weight);
  }
  const int n = int(l.Start.size()) - 1;
  f.Sum.resize(n);
  for (int i = 0; i < n; ++i) {
    int64_t s = 0;
    for (int k = l.Start[i]; k < l.Start[i + 1]; ++k) s += l.Items[k].Weight;
    f.Sum[i] = s == 0 ? 256 : s;
  }
  return f;
}

template <typename T, int C, int MaxV, typename Acc>
void KernelResampleT(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter,
                     TProgressReporter& Progress) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  const TFlatContrib cx = Flatten(BuildContributions(Filter, sw, dw));
  const TFlatContrib cy = Flatten(BuildContributions(Filter, sh, dh));
  const size_t workRow = size_t(dw) * C;
  std::vector<T> work(workRow * size_t(sh));
  std::vector<int> px(cx.Pixel.size());
  for (size_t k = 0; k < px.size(); ++k) px[k] = cx.Pixel[k] * C;

  Progress.Report(0);
  // Horizontal pass, source rows in bands.
  const int hBands = BandCount(Src, sh);
  RunBands(sh, hBands, [&](int first, int last, int band) {
    for (int y = first; y <= last; ++y) {
      const T* p = reinterpret_cast<const T*>(Src.ScanLine(y));
      T* out = work.data() + workRow * size_t(y);
      for (int i = 0; i < dw; ++i) {
        Acc s[C] = {};
        for (int k = cx.Start[i], e = cx.Start[i + 1]; k < e; ++k) {
          const T* q = p + px[k];
          const Acc w = cx.Weight[k];
          for (int c = 0; c < C; ++c) s[c] += w * q[c];
        }
        const Acc div = Acc(cx.Sum[i]);
        for (int c = 0; c < C; ++c) out[i * C + c] = T(Clamp<Acc>(s[c] / div, 0, MaxV));
      }
      if (band == 0) Progress.Report(int(int64_t(y - first + 1) * 50 / (last - first + 1)));
    }
  });

  // Vertical pass, destination rows in bands: whole work rows are weighted
  // and summed, so the inner loop runs along memory.
  const int vBands = BandCount(Src, dh);
  RunBands(dh, vBands, [&](int first, int last, int band) {
    std::vector<Acc> acc(workRow);
    for (int m = first; m <= last; ++m) {
      std::fill(acc.begin(), acc.end(), Acc(0));
      for (int k = cy.Start[m], e = cy.Start[m + 1]; k < e; ++k) {
        const T* row = work.data() + workRow * size_t(cy.Pixel[k]);
        const Acc w = cy.Weight[k];
        for (size_t i = 0; i < workRow; ++i) acc[i] += w * row[i];
      }
      T* d = reinterpret_cast<T*>(Dst.ScanLine(m));
      const Acc div = Acc(cy.Sum[m]);
      for (size_t i = 0; i < workRow; ++i) d[i] = T(Clamp<Acc>(acc[i] / div, 0, MaxV));
      if (band == 0) Progress.Report(50 + int(int64_t(m - first + 1) * 50 / (last - first + 1)));
    }
  });
}

}  // namespace

double KernelSupport(TResampleFilter Filter) {
  switch (Filter) {
    case rfBell:
      return 1.5;
    case rfBSpline:
    case rfMitchell:
      return 2;
    case rfLanczos3:
      return 3;
    default:
      return 1;
  }
}

double KernelValue(TResampleFilter Filter, double x) { return StoreDouble(Kernel(Filter, x)); }

TContributionList BuildContributions(TResampleFilter Filter, int SrcSize, int DstSize) {
  TContributionList l;
  l.Start.reserve(DstSize + 1);
  const Extended support = KernelSupport(Filter);
  const double s = (SrcSize == 1 || DstSize == 1)
                       ? StoreDouble(Extended(DstSize) / Extended(SrcSize))
                       : StoreDouble(Extended(DstSize - 1) / Extended(SrcSize - 1));
  auto mirror = [SrcSize](int64_t n) {
    if (n < 0) n = -n;
    if (n >= SrcSize) n = 2 * int64_t(SrcSize) - 1 - n;
    return int(Clamp<int64_t>(n, 0, SrcSize - 1));
  };
  const double g = StoreDouble(1.0L / Extended(s));
  const double width = StoreDouble(support / Extended(s));
  for (int i = 0; i < DstSize; ++i) {
    l.Start.push_back(int(l.Items.size()));
    const double c = StoreDouble(Extended(i) / Extended(s));
    if (s >= 1) {
      const int64_t lo = int64_t(std::floor(Extended(c) - support));
      const int64_t hi = int64_t(std::ceil(Extended(c) + support));
      for (int64_t n = lo; n <= hi; ++n) {
        int w = int(Round(Kernel(Filter, Extended(c) - Extended(n)) * 256));
        if (w != 0) l.Items.push_back({mirror(n), w});
      }
    } else {
      const int64_t lo = int64_t(std::floor(Extended(c) - Extended(width)));
      const int64_t hi = int64_t(std::ceil(Extended(c) + Extended(width)));
      for (int64_t n = lo; n <= hi; ++n) {
        int w = int(Round(Kernel(Filter, (Extended(c) - Extended(n)) / Extended(g)) * 256 /
                          Extended(g)));
        if (w != 0) l.Items.push_back({mirror(n), w});
      }
    }
    // A reduction so strong that every weight rounds to 0 would turn the
    // picture black; the nearest source pixel stands in for it instead.
    if (int(l.Items.size()) == l.Start.back())
      l.Items.push_back({mirror(Round(Extended(c))), 256});
  }
  l.Start.push_back(int(l.Items.size()));
  return l;
}

void KernelResample(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter,
                    TProgressReporter& Progress) {
  switch (Src.PixelFormat()) {
    case vx8g:
      KernelResampleT<uint8_t, 1, 255, int32_t>(Src, Dst, Filter, Progress);
      break;
    case vx16g:
      KernelResampleT<uint16_t, 1, 65535, int64_t>(Src, Dst, Filter, Progress);
      break;
    default:
      KernelResampleT<uint8_t, 3, 255, int32_t>(Src, Dst, Filter, Progress);
      break;
  }
}

}  // namespace resample_internal
}  // namespace vexilo
