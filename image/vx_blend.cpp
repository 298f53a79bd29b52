// The 45 blend formulas and the alpha update of the compositing loops.
#include "image/vx_blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "base/vx_math.h"
#include "base/vx_settings.h"
#include "image/vx_simd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_HAVE_X86 1
#endif

namespace vexilo {

namespace {

constexpr Extended kPi = 3.14159265358979323846264338327950288L;

// ---- helpers of the real-valued modes ----

struct HSL {
  // h is a fraction of a full turn, and s and l run over 0..1. RGBToHSL yields h in [0, 1), and
  // HSLToRGB wraps any h into that range.
  Extended h, s, l;
};

// Example: pure red (255, 0, 0) gives mx = 1 and mn = 0, so l = 0.5. Since l is not below 0.5, s =
// 1 / (2 - 1) = 1, and h = (0 - 0) / 1 = 0. A gray returns h = s = 0.
HSL RGBToHSL(TRGB c) {
  const Extended r = c.r / 255.0L, g = c.g / 255.0L, b = c.b / 255.0L;
  const Extended mx = std::max({r, g, b}), mn = std::min({r, g, b});
  HSL o{0, 0, (mx + mn) / 2};
  if (mx == mn) return o;
  const Extended delta = mx - mn;
  o.s = o.l < 0.5L ? delta / (mx + mn) : delta / (2 - mx - mn);
  Extended h;
  if (r == mx)
    h = (g - b) / delta;
  else if (g == mx)
    h = (b - r) / delta + 2;
  else
    h = (r - g) / delta + 4;
  // The sextant value 0..6 becomes turns. The red branch can go negative (g < b), and adding 1
  // wraps it: (g - b) / delta = -1 gives h = -1/6, then 5/6.
  h /= 6;
  if (h < 0) h += 1;
  o.h = h;
  return o;
}

// The callers pass h shifted by plus or minus one third, so h can lie just outside 0..1. A single
// wrap is enough to bring it back.
Extended HueToChannel(Extended p, Extended q, Extended h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (6 * h < 1) return p + (q - p) * 6 * h;
  if (2 * h < 1) return q;
  if (3 * h < 2) return p + (q - p) * (2.0L / 3 - h) * 6;
  return p;
}

uint8_t UnitToByte(Extended v) { return ClampByte(Round(v * 255)); }

TRGB HSLToRGB(HSL c) {
  // h = 1.25 becomes 0.25 and h = -0.25 becomes 0.75, so hues taken from either pixel can be
  // passed in unwrapped.
  Extended h = c.h - std::floor(c.h);  // wrapped into 0..1
  const Extended s = Clamp<Extended>(c.s, 0, 1), l = Clamp<Extended>(c.l, 0, 1);
  if (s == 0) {
    const uint8_t v = UnitToByte(l);
    return TRGB{v, v, v};
  }
  // q is the channel maximum and p = 2l - q the minimum. HueToChannel moves each channel between
  // them by hue.
  const Extended q = l <= 0.5L ? l * (1 + s) : l + s - l * s;
  const Extended p = 2 * l - q;
  return MakeRGB(UnitToByte(HueToChannel(p, q, h + 1.0L / 3)), UnitToByte(HueToChannel(p, q, h)),
                 UnitToByte(HueToChannel(p, q, h - 1.0L / 3)));
}

// JFIF YCbCr, both directions truncating and clamping. The coefficients have
// five decimals, so the reals are exact in units of 1e-5 (and 1e-3).
struct YCC {
  int y, cb, cr;
};
// The Y coefficients sum to 100000, so Y stays within 0..255 without clamping. Example: white
// gives 255 * 100000 / 100000 = 255.
YCC RGBToYCC(TRGB p) {
  // Cb and Cr numerators are never negative: the +128 outweighs the rest.
  return YCC{(29900 * p.r + 58700 * p.g + 11400 * p.b) / 100000,
             ClampByte((-16874 * p.r - 33126 * p.g + 50000 * p.b + 12800000) / 100000),
             ClampByte((50000 * p.r - 41869 * p.g - 8131 * p.b + 12800000) / 100000)};
}
TRGB YCCToRGB(YCC c) {
  // Cb and Cr are centred on 128. Integer division truncates toward zero, and ClampByte then
  // bounds each channel.
  const int64_t cb = c.cb - 128, cr = c.cr - 128;
  return MakeRGB(ClampByte((1000 * c.y + 1402 * cr) / 1000),
                 ClampByte((100000 * c.y - 34414 * cb - 71414 * cr) / 100000),
                 ClampByte((1000 * c.y + 1772 * cb) / 1000));
}

// Round half to even of n / 1e8 (the anaglyph coefficients have eight decimals).
uint8_t RoundE8(int64_t n) {
  constexpr int64_t k = 100000000;
  // Example: n = 150000000 gives q = 1 and r = k / 2. Since q is odd, it rounds to 2. n =
  // 250000000 stays at 2. n = -150000000 gives q = -1 and r = -k / 2, which is corrected to q = -2
  // and r = k / 2; q is even, so the result stays -2.
  int64_t q = n >= 0 ? n / k : -((-n) / k);
  int64_t r = n - q * k;  // same sign as n
  if (r < 0) {
    r += k;
    --q;
  }
  if (2 * r > k || (2 * r == k && (q & 1))) ++q;
  return ClampByte(q);
}

// Soft light in reals is the one per-channel mode with a square root; its
// 256 x 256 results are tabled on first use.
const uint8_t* SoftLightTable() {
  // C++ initialises a function-local static once, even under concurrent first calls. The table
  // then stays owned by the unique_ptr for the rest of the program. It is indexed s * 256 + d.
  static const auto table = [] {
    auto t = std::make_unique<uint8_t[]>(256 * 256);
    for (int s = 0; s < 256; ++s)
      for (int d = 0; d < 256; ++d) {
        int v;
        // Example: s = 0 gives v = 255 d^2 / 65025 = d^2 / 255, so d = 255 maps to 255 and d = 128
        // maps to 64.
        if (2 * s < 255)  // S < 0.5: a rational, truncated exactly
          v = ((255 - 2 * s) * d * d + 510 * s * d) / 65025;
        else if (d == 0 || d == 255)  // the square root is rational only here
          v = d;
        else
          v = int(Trunc(std::sqrt(d / 255.0L) * (2 * s - 255) + 2.0L * d * (255 - s) / 255));
        t[s * 256 + d] = ClampByte(v);
      }
    return t;
  }();
  return table.get();
}

// ---- the per-channel formulas (s source, d destination) ----

template <int Op>
inline int Channel(int s, int d) {
  // Every formula here keeps its result in 0..255, so the uint8_t casts in Pixel lose nothing.
  // Each division is guarded: Div divides by at least 1, and the dodge, burn, reflect, glow,
  // freeze and eat modes return early when their divisor would be 0.
  if constexpr (Op == vxlAdd) return std::min(255, s + d);
  if constexpr (Op == vxlSub) return std::abs(d - s);
  if constexpr (Op == vxlDiv) return d / std::max(1, s);
  if constexpr (Op == vxlMul) return (s * d) >> 8;
  if constexpr (Op == vxlOR) return d | s;
  if constexpr (Op == vxlAND) return d & s;
  if constexpr (Op == vxlXOR) return d ^ s;
  if constexpr (Op == vxlMAX) return std::max(d, s);
  if constexpr (Op == vxlMIN) return std::min(d, s);
  if constexpr (Op == vxlAverage) return (s + d) >> 1;
  // trunc(255 - x / 255) in reals is 255 - ceil(x / 255) for whole x >= 0.
  if constexpr (Op == vxlScreen) return 255 - ((255 - d) * (255 - s) + 254) / 255;
  if constexpr (Op == vxlNegation) return 255 - std::abs(255 - s - d);
  // C++ % keeps the sign of its dividend. Adding 256 and taking % again therefore wraps even a
  // negative sum into 0..255.
  if constexpr (Op == vxlExclusion) return ((d + s - (s * d) / 128) % 256 + 256) % 256;
  if constexpr (Op == vxlOverlay)
    return d >= 128 ? 255 - (((255 - s) * (255 - d)) >> 7) : (s * d) >> 7;
  if constexpr (Op == vxlHardLight)
    return s >= 128 ? 255 - (((255 - s) * (255 - d)) >> 7) : (s * d) >> 7;
  if constexpr (Op == vxlXFader) {
    const int m = (s * d) / 256;
    const int c = 255 - ((255 - d) * (255 - s)) / 256;
    // m is the multiply result and c the screen result. The output moves from m toward c in
    // proportion to d.
    return m + (((c - m) * d) >> 8);
  }
  if constexpr (Op == vxlColorEdge) return s == 255 ? 255 : std::min(255, (d * 256) / (255 - s));
  if constexpr (Op == vxlColorBurn) return s == 0 ? 0 : std::max(0, 255 - ((255 - d) * 256) / s);
  if constexpr (Op == vxlInverseColorDodge)
    return d == 255 ? 255 : std::min(255, (s * 256) / (255 - d));
  if constexpr (Op == vxlInverseColorBurn)
    return d == 0 ? 0 : std::max(0, 255 - ((255 - s) * 256) / d);
  if constexpr (Op == vxlSoftDodge) {
    // Above the diagonal s + d = 255 this is a burn divided by d; below it, a dodge divided by 255
    // - s. When s + d > 255, d cannot be 0.
    if (s + d > 255) return std::max(0, 255 - ((255 - s) * 128) / d);
    return s == 255 ? 255 : std::min(255, (d * 128) / (255 - s));
  }
  if constexpr (Op == vxlSoftBurn) {
    if (s + d > 255) return std::max(0, 255 - ((255 - d) * 128) / s);
    return d == 255 ? 255 : std::min(255, (s * 128) / (255 - d));
  }
  if constexpr (Op == vxlReflect) return s == 255 ? 255 : std::min(255, (d * d) / (255 - s));
  if constexpr (Op == vxlGlow) return d == 255 ? 255 : std::min(255, (s * s) / (255 - d));
  if constexpr (Op == vxlFreeze) return s == 0 ? 0 : std::max(0, 255 - ((255 - d) * (255 - d)) / s);
  if constexpr (Op == vxlEat) return d == 0 ? 0 : std::max(0, 255 - ((255 - s) * (255 - s)) / d);
  // Example: s = d = 200 gives 144, while any s + d <= 256 gives 0.
  if constexpr (Op == vxlSubtractive) return std::clamp(s + d - 256, 0, 255);
  if constexpr (Op == vxlStamp) {
    const int v = d + 2 * s;
    // Example: d = 100 and s = 100 give v = 300, which maps to 44; v <= 255 gives black and v >
    // 511 gives white.
    return v <= 255 ? 0 : (v <= 511 ? v - 256 : 255);
  }
  return s;
}

// The modes from Add to Stamp use Channel on each colour. SoftLight and Interpolation lie inside
// that range but are excluded, because they read tables instead.
template <int Op>
constexpr bool kPerChannel = (Op >= vxlAdd && Op <= vxlStamp && Op != vxlSoftLight &&
                              Op != vxlInterpolation);

// Per-call context read once by the row function, not per pixel.
struct Ctx {
  // MakeCtx fills both table pointers and the gray coefficients before any pixel is blended.
  const uint8_t* softLight = nullptr;
  const uint8_t* interp = nullptr;
  int rc = 21, gc = 71, bc = 8;
};

// ---- the per-pixel formula of each mode ----

template <int Op>
inline TRGB Pixel(TRGB s, TRGB d, int y, const Ctx& c) {
  // TRGB's brace order is blue, green, red, while MakeRGB takes red first.
  if constexpr (kPerChannel<Op>) {
    return TRGB{uint8_t(Channel<Op>(s.b, d.b)), uint8_t(Channel<Op>(s.g, d.g)),
                uint8_t(Channel<Op>(s.r, d.r))};
  } else if constexpr (Op == vxlSoftLight) {
    return TRGB{c.softLight[s.b * 256 + d.b], c.softLight[s.g * 256 + d.g],
                c.softLight[s.r * 256 + d.r]};
  } else if constexpr (Op == vxlInterpolation) {
    // The table runs from T[0] = 0 to T[255] = 128. Two sources at 255 sum to 256 and are capped
    // to 255.
    auto f = [&](int a, int b) { return uint8_t(std::min(255, c.interp[a] + c.interp[b])); };
    return TRGB{f(s.b, d.b), f(s.g, d.g), f(s.r, d.r)};
  } else if constexpr (Op == vxlRed) {
    // Only the red channel comes from the source.
    return TRGB{d.b, d.g, s.r};
  } else if constexpr (Op == vxlGreen) {
    return TRGB{d.b, s.g, d.r};
  } else if constexpr (Op == vxlBlue) {
    return TRGB{s.b, d.g, d.r};
  } else if constexpr (Op >= vxlHue && Op <= vxlLuminosity) {
    // Hue, Saturation, Color and Luminosity each combine some HSL parts of the source with the
    // remaining parts of the destination.
    const HSL hs = RGBToHSL(s), hd = RGBToHSL(d);
    if constexpr (Op == vxlHue) return HSLToRGB(HSL{hs.h, hd.s, hd.l});
    if constexpr (Op == vxlSaturation) return HSLToRGB(HSL{hd.h, hs.s, hd.l});
    if constexpr (Op == vxlColor) return HSLToRGB(HSL{hs.h, hs.s, hd.l});
    return HSLToRGB(HSL{hd.h, hd.s, hs.l});
  } else if constexpr (Op == vxlStereoBW) {
    // The destination's gray goes to red, and the source's gray goes to green and blue, using the
    // gray coefficients from the settings.
    const int gd = (d.r * c.rc + d.g * c.gc + d.b * c.bc) / 100;
    const int gs = (s.r * c.rc + s.g * c.gc + s.b * c.bc) / 100;
    return MakeRGB(ClampByte(gd), ClampByte(gs), ClampByte(gs));
  } else if constexpr (Op == vxlStereoColor) {
    return TRGB{s.b, s.g, d.r};
  } else if constexpr (Op == vxlStereoColorDubois) {
    // The coefficients are scaled by 1e8, and RoundE8 divides that scale back out. A term such as
    // 122640000 * 255 exceeds 32 bits, which is why the sums use int64_t.
    const int64_t r = 45610000LL * d.r + 50048400LL * d.g + 17638100LL * d.b -
                      4347060LL * s.r - 8793880LL * s.g - 155529LL * s.b;
    const int64_t g = -4008220LL * d.r - 3782460LL * d.g - 1575890LL * d.b +
                      37847600LL * s.r + 73364000LL * s.g - 1845030LL * s.b;
    const int64_t b = -1521610LL * d.r - 2059710LL * d.g - 546856LL * d.b -
                      7215270LL * s.r - 11296100LL * s.g + 122640000LL * s.b;
    return MakeRGB(RoundE8(r), RoundE8(g), RoundE8(b));
  } else if constexpr (Op == vxlStereoEven) {
    // Even destination rows take the source pixel and odd rows keep the destination pixel.
    // vxlStereoOdd does the reverse.
    return (y & 1) == 0 ? s : d;
  } else if constexpr (Op == vxlStereoOdd) {
    return (y & 1) != 0 ? s : d;
  } else if constexpr (Op == vxlLuminosity2) {
    const YCC ys = RGBToYCC(s), yd = RGBToYCC(d);
    // The source's luma is joined with the destination's chroma. The clamp never changes Y, which
    // is already 0..255.
    return YCCToRGB(YCC{ClampByte(ys.y), yd.cb, yd.cr});
  } else if constexpr (Op == vxlStereoRedGreen) {
    return TRGB{0, s.g, d.r};
  } else {
    return s;  // vxlNormal
  }
}

// Both tables are built on their first use here. The coefficients are read afresh on each call, so
// a change to the settings shows from the next row call onward.
Ctx MakeCtx() {
  Ctx c;
  c.softLight = SoftLightTable();
  c.interp = InterpolationTable();
  const TVXGlobalSettings& g = VXGlobalSettings();
  c.rc = g.RedToGrayCoef;
  c.gc = g.GreenToGrayCoef;
  c.bc = g.BlueToGrayCoef;
  return c;
}

template <int Op>
void BlendRow(const TRGB* S, const TRGB* D, TRGB* B, int n, int y) {
  // Normal skips the context and copies the source. When B is S, nothing needs to be done.
  if constexpr (Op == vxlNormal) {
    if (B != S)
      for (int i = 0; i < n; ++i) B[i] = S[i];
  } else {
    const Ctx c = MakeCtx();
    // Each pixel reads S[i] and D[i] before B[i] is written, so B may be the same buffer as D.
    for (int i = 0; i < n; ++i) B[i] = Pixel<Op>(S[i], D[i], y, c);
  }
}

// Instantiates BlendRow for ordinals 0..N-1, so that kRowFns[Op] is the row function of mode Op.
// This relies on the enumeration being contiguous from 0.
template <std::size_t... I>
constexpr std::array<TVXBlendRowFn, sizeof...(I)> MakeRowTable(std::index_sequence<I...>) {
  return {&BlendRow<int(I)>...};
}
constexpr auto kRowFns = MakeRowTable(std::make_index_sequence<VXRenderOperationCount>{});

// ---- the alpha update ----

inline uint8_t Lerp(uint8_t b, uint8_t d, int a) {
  // d + floor((b - d) * a / 256) == (d * 256 + (b - d) * a) >> 8, which never
  // leaves 0..65280, so 16-bit lanes hold it exactly.
  return uint8_t((d * 256 + (b - d) * a) >> 8);
}

#ifdef VX_HAVE_X86
// (b - d) * a can wrap in signed 16-bit lanes. The final sum still lies in 0..65280, so wrapping
// arithmetic followed by a logical shift is exact. Example: b = 0, d = 255, a = 255 gives 65280 -
// 65025 = 255, which shifts to 0.
__attribute__((target("avx2"))) inline __m256i Lerp16(__m128i b8, __m128i d8, __m128i a8) {
  const __m256i b = _mm256_cvtepu8_epi16(b8), d = _mm256_cvtepu8_epi16(d8),
                a = _mm256_cvtepu8_epi16(a8);
  const __m256i t = _mm256_mullo_epi16(_mm256_sub_epi16(b, d), a);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(d, 8), t), 8);
}

// Every lane is already within 0..255, so the saturating pack never clamps. It only narrows and
// rejoins the two halves in order.
__attribute__((target("avx2"))) inline __m128i Pack16(__m256i v) {
  return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

__attribute__((target("avx2"))) void LerpRowAVX2(const TRGB* B, TRGB* D, const uint8_t* A,
                                                  int n) {
  const uint8_t* bp = reinterpret_cast<const uint8_t*>(B);
  uint8_t* dp = reinterpret_cast<uint8_t*>(D);
  // The three masks repeat each of the 16 alphas three times, one per channel, to match 48 bytes
  // of BGR triplets. m0 covers pixels 0 to 4 and the first byte of pixel 5.
  const __m128i m0 = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i m1 = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i m2 = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  int i = 0;
  for (; i + 16 <= n; i += 16, bp += 48, dp += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + i));
    // With a = 0, Lerp returns (d * 256) >> 8 = d. A block of 16 zero alphas can therefore be
    // skipped without touching D.
    if (_mm_testz_si128(a, a)) continue;  // fully transparent run
    const __m128i a0 = _mm_shuffle_epi8(a, m0), a1 = _mm_shuffle_epi8(a, m1),
                  a2 = _mm_shuffle_epi8(a, m2);
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bp));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bp + 16));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bp + 32));
    const __m128i d0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    const __m128i d1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 16));
    const __m128i d2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), Pack16(Lerp16(b0, d0, a0)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 16), Pack16(Lerp16(b1, d1, a1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 32), Pack16(Lerp16(b2, d2, a2)));
  }
  // The remaining n % 16 pixels go through the scalar Lerp, which gives the same bytes as the
  // vector path.
  for (; i < n; ++i, bp += 3, dp += 3) {
    const int a = A[i];
    dp[0] = Lerp(bp[0], dp[0], a);
    dp[1] = Lerp(bp[1], dp[1], a);
    dp[2] = Lerp(bp[2], dp[2], a);
  }
}

__attribute__((target("avx2"))) void LerpRowConstAVX2(const TRGB* B, TRGB* D, uint8_t a,
                                                       int n) {
  const uint8_t* bp = reinterpret_cast<const uint8_t*>(B);
  uint8_t* dp = reinterpret_cast<uint8_t*>(D);
  // With one alpha for every channel, the row is treated as a flat run of bytes, 16 per step. The
  // remaining bytes are handled by the scalar loop.
  const int nbytes = n * 3;
  const __m128i av = _mm_set1_epi8(char(a));
  int i = 0;
  for (; i + 16 <= nbytes; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bp + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), Pack16(Lerp16(b, d, av)));
  }
  for (; i < nbytes; ++i) dp[i] = Lerp(bp[i], dp[i], a);
}

#endif

}  // namespace

const uint8_t* InterpolationTable() {
  // T[0] = round(64 - 64) = 0 and T[255] = round(64 + 64) = 128, so each entry fits a byte.
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = ClampByte(Round(64 - 64 * std::cos(i * kPi / 255)));
    return t;
  }();
  return table.data();
}

TVXBlendRowFn BlendRowFunction(TVXRenderOperation Op) {
  // The comparison is unsigned, so any ordinal from 45 up is sent to vxlNormal.
  return unsigned(Op) < unsigned(VXRenderOperationCount) ? kRowFns[Op] : kRowFns[vxlNormal];
}

TRGB BlendPixel(TRGB S, TRGB D, int y, TVXRenderOperation Op) {
  TRGB B;
  // A one-pixel row, so BlendPixel and the row functions share each formula. For non-Normal modes,
  // each call builds the context again.
  BlendRowFunction(Op)(&S, &D, &B, 1, y);
  return B;
}

void AlphaLerpRow(const TRGB* B, TRGB* D, const uint8_t* A, int n) {
#ifdef VX_HAVE_X86
  // The vector and scalar paths produce identical bytes, so the choice affects only speed.
  if (VXSimdAtLeast(vxsimdAVX2)) return LerpRowAVX2(B, D, A, n);
#endif
  const uint8_t* bp = reinterpret_cast<const uint8_t*>(B);
  uint8_t* dp = reinterpret_cast<uint8_t*>(D);
  for (int i = 0; i < n; ++i, bp += 3, dp += 3) {
    const int a = A[i];
    dp[0] = Lerp(bp[0], dp[0], a);
    dp[1] = Lerp(bp[1], dp[1], a);
    dp[2] = Lerp(bp[2], dp[2], a);
  }
}

void MaxBytesRow(const uint8_t* S, uint8_t* D, int n) {
  int i = 0;
#ifdef VX_HAVE_X86
  // The SIMD loop leaves i at the first byte it did not process, and the scalar loop finishes from
  // there.
  if (VXSimdAtLeast(vxsimdSSE2))
    for (; i + 16 <= n; i += 16) {
      const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + i));
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(D + i), _mm_max_epu8(s, d));
    }
#endif
  for (; i < n; ++i) D[i] = D[i] < S[i] ? S[i] : D[i];
}

void AlphaLerpRowConst(const TRGB* B, TRGB* D, uint8_t a, int n) {
#ifdef VX_HAVE_X86
  if (VXSimdAtLeast(vxsimdAVX2)) return LerpRowConstAVX2(B, D, a, n);
#endif
  const uint8_t* bp = reinterpret_cast<const uint8_t*>(B);
  uint8_t* dp = reinterpret_cast<uint8_t*>(D);
  // Example: a = 128, d = 0 and b = 255 give (255 * 128) >> 8 = 127.
  for (int i = 0; i < n * 3; ++i) dp[i] = Lerp(bp[i], dp[i], a);
}

}  // namespace vexilo
