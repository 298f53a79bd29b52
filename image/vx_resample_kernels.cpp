// The kernel filters (rfTriangle .. rfLinear): separable two-pass rescaling
// with integer weights scaled by 256 and a quantised intermediate image.
// Both passes are split into bands of rows run on a few threads of our own,
// joined before returning; every band computes whole rows from shared
// read-only tables, so the bytes do not depend on the number of bands.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"
#include "image/vx_resample_internal.h"
#include "image/vx_simd.h"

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

// The rows of the first pass hold the destination's width at the source's
// height: when a picture gets wider and lower that is far more than either
// image, so it stays within the limit of one image, or the resample is
// refused ("Invalid size").
void CheckWorkRows(size_t workRow, int sh, size_t bytesPerValue) {
  const long double bytes = (long double)workRow * sh * bytesPerValue;
  if (bytes > (long double)VXMaxImageBytes()) throw EVXException("Invalid size");
}

template <typename T, int C, int MaxV, typename Acc>
void KernelResampleT(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter,
                     TProgressReporter& Progress) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  const TFlatContrib cx = Flatten(BuildContributions(Filter, sw, dw));
  const TFlatContrib cy = Flatten(BuildContributions(Filter, sh, dh));
  const size_t workRow = size_t(dw) * C;
  CheckWorkRows(workRow, sh, sizeof(T));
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

// Contribution lists cost a kernel evaluation (a sine for Lanczos3) per tap
// and do not depend on the pixels; a view re-rendering at one zoom asks for
// the same few again and again, so the last ones are kept.
std::shared_ptr<const TFlatContrib> Contributions(TResampleFilter Filter, int SrcSize, int DstSize) {
  struct TEntry {
    TResampleFilter Filter;
    int Src, Dst;
    std::shared_ptr<const TFlatContrib> List;
  };
  static std::mutex lock;
  static std::vector<TEntry> recent;
  {
    std::lock_guard<std::mutex> g(lock);
    for (const TEntry& e : recent)
      if (e.Filter == Filter && e.Src == SrcSize && e.Dst == DstSize) return e.List;
  }
  auto list = std::make_shared<const TFlatContrib>(Flatten(BuildContributions(Filter, SrcSize, DstSize)));
  std::lock_guard<std::mutex> g(lock);
  if (recent.size() >= 8) recent.erase(recent.begin());
  recent.push_back({Filter, SrcSize, DstSize, list});
  return list;
}

#if defined(__x86_64__)
// The 8-bit passes with SSE2: two taps at a time as (p, q) word pairs times
// (w1, w2) with one multiply-add, sums in 32-bit lanes. The division
// truncates a float quotient, exact while |sum| < 2^24: the quotient of two
// such integers is either exact or at least 1 / divisor away from the next
// integer, far more than the float's rounding error. Rows whose weights
// could exceed that range take the scalar code.

constexpr int64_t kFloatExact = int64_t(1) << 24;

inline int32_t PackPair(int w1, int w2) { return int32_t(uint32_t(uint16_t(w1)) | (uint32_t(uint16_t(w2)) << 16)); }

inline __m128i DivTrunc(__m128i s, __m128 div) {
  return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(s), div));
}

inline __m128i Load4(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}

// Horizontal pass of one 24-bit row (Src padded by at least one byte).
void Horizontal24SSE2(const uint8_t* p, uint8_t* out, const TFlatContrib& cx, const std::vector<int>& px,
                      const std::vector<int32_t>& pairW, const std::vector<int>& pairStart, int dw) {
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < dw; ++i, out += 3) {
    __m128i acc = zero;
    const int k0 = cx.Start[i], k1 = cx.Start[i + 1];
    int pw = pairStart[i];
    for (int k = k0; k < k1; k += 2, ++pw) {
      const uint8_t* a = p + px[k];
      const uint8_t* b = k + 1 < k1 ? p + px[k + 1] : a;
      __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(Load4(a), Load4(b)), zero);
      acc = _mm_add_epi32(acc, _mm_madd_epi16(ab, _mm_set1_epi32(pairW[pw])));
    }
    __m128i q = DivTrunc(acc, _mm_set1_ps(float(cx.Sum[i])));
    q = _mm_packus_epi16(_mm_packs_epi32(q, q), zero);
    const int32_t v = _mm_cvtsi128_si32(q);
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
  }
}

// Vertical pass of one destination row over n bytes: rows[k] weighted by
// pairW (pairs of taps). Returns the bytes done (a multiple of 16).
size_t VerticalSSE2(const uint8_t* const* rows, const int32_t* pairW, int taps, int64_t div, uint8_t* d,
                    size_t n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 fdiv = _mm_set1_ps(float(div));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
    for (int k = 0; k < taps; k += 2) {
      const __m128i ra = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      const __m128i rb = k + 1 < taps ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + i)) : zero;
      const __m128i w = _mm_set1_epi32(pairW[k / 2]);
      const __m128i lo = _mm_unpacklo_epi8(ra, rb), hi = _mm_unpackhi_epi8(ra, rb);
      a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
      a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
      a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
      a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
    }
    const __m128i w01 = _mm_packs_epi32(DivTrunc(a0, fdiv), DivTrunc(a1, fdiv));
    const __m128i w23 = _mm_packs_epi32(DivTrunc(a2, fdiv), DivTrunc(a3, fdiv));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(w01, w23));
  }
  return i;
}

// Whether every weighted sum of an index stays within the exact float range.
bool FloatExact(const TFlatContrib& c, int i, int64_t MaxV) {
  int64_t a = 0;
  for (int k = c.Start[i]; k < c.Start[i + 1]; ++k) a += std::abs(c.Weight[k]);
  return a * MaxV < kFloatExact && c.Sum[i] > 0;
}

void Kernel8SSE2(const TVXBitmap& Src, TVXBitmap& Dst, TResampleFilter Filter, int C,
                 TProgressReporter& Progress) {
  const int sw = Src.Width(), sh = Src.Height(), dw = Dst.Width(), dh = Dst.Height();
  const std::shared_ptr<const TFlatContrib> cxp = Contributions(Filter, sw, dw);
  const std::shared_ptr<const TFlatContrib> cyp = Contributions(Filter, sh, dh);
  const TFlatContrib &cx = *cxp, &cy = *cyp;
  const size_t workRow = size_t(dw) * C;
  CheckWorkRows(workRow, sh, 1);
  // Work rows with slack for 16-byte loads past the last one.
  auto workStore = std::make_unique_for_overwrite<uint8_t[]>(workRow * size_t(sh) + 16);
  uint8_t* const work = workStore.get();
  std::vector<int> px(cx.Pixel.size());
  for (size_t k = 0; k < px.size(); ++k) px[k] = cx.Pixel[k] * C;
  std::vector<int32_t> pairW;
  std::vector<int> pairStart(dw + 1);
  bool hExact = true;
  for (int i = 0; i < dw; ++i) {
    pairStart[i] = int(pairW.size());
    for (int k = cx.Start[i]; k < cx.Start[i + 1]; k += 2)
      pairW.push_back(PackPair(cx.Weight[k], k + 1 < cx.Start[i + 1] ? cx.Weight[k + 1] : 0));
    hExact = hExact && FloatExact(cx, i, 255);
  }
  pairStart[dw] = int(pairW.size());
  const size_t srcBytes = size_t(sw) * C;

  Progress.Report(0);
  RunBands(sh, BandCount(Src, sh), [&](int first, int last, int band) {
    std::vector<uint8_t> padded(srcBytes + 16);
    for (int y = first; y <= last; ++y) {
      uint8_t* out = work + workRow * size_t(y);
      const uint8_t* row = Src.ScanLine(y);
      if (C == 3 && hExact) {
        std::memcpy(padded.data(), row, srcBytes);
        Horizontal24SSE2(padded.data(), out, cx, px, pairW, pairStart, dw);
      } else {
        for (int i = 0; i < dw; ++i) {
          int32_t sacc[4] = {};
          for (int k = cx.Start[i]; k < cx.Start[i + 1]; ++k)
            for (int c = 0; c < C; ++c) sacc[c] += cx.Weight[k] * row[px[k] + c];
          for (int c = 0; c < C; ++c)
            out[size_t(i) * C + c] = uint8_t(Clamp<int64_t>(sacc[c] / cx.Sum[i], 0, 255));
        }
      }
      if (band == 0) Progress.Report(int(int64_t(y - first + 1) * 50 / (last - first + 1)));
    }
  });

  RunBands(dh, BandCount(Src, dh), [&](int first, int last, int band) {
    std::vector<const uint8_t*> rows;
    std::vector<int32_t> pw;
    for (int m = first; m <= last; ++m) {
      const int k0 = cy.Start[m], k1 = cy.Start[m + 1];
      rows.clear();
      pw.clear();
      for (int k = k0; k < k1; ++k) rows.push_back(work + workRow * size_t(cy.Pixel[k]));
      for (int k = k0; k < k1; k += 2) pw.push_back(PackPair(cy.Weight[k], k + 1 < k1 ? cy.Weight[k + 1] : 0));
      uint8_t* d = Dst.ScanLine(m);
      size_t i = FloatExact(cy, m, 255) ? VerticalSSE2(rows.data(), pw.data(), k1 - k0, cy.Sum[m], d, workRow) : 0;
      for (; i < workRow; ++i) {
        int32_t a = 0;
        for (int k = k0; k < k1; ++k) a += cy.Weight[k] * rows[k - k0][i];
        d[i] = uint8_t(Clamp<int64_t>(a / cy.Sum[m], 0, 255));
      }
      if (band == 0) Progress.Report(50 + int(int64_t(m - first + 1) * 50 / (last - first + 1)));
    }
  });
}
#endif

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
  const TVXPixelFormat f = Src.PixelFormat();
  if (f == vx16g) {
    KernelResampleT<uint16_t, 1, 65535, int64_t>(Src, Dst, Filter, Progress);
    return;
  }
#if defined(__x86_64__)
  if (VXSimdAtLeast(vxsimdSSE2)) {
    Kernel8SSE2(Src, Dst, Filter, f == vx8g ? 1 : 3, Progress);
    return;
  }
#endif
  if (f == vx8g)
    KernelResampleT<uint8_t, 1, 255, int32_t>(Src, Dst, Filter, Progress);
  else
    KernelResampleT<uint8_t, 3, 255, int32_t>(Src, Dst, Filter, Progress);
}

}  // namespace resample_internal
}  // namespace vexilo
