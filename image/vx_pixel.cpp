#include "image/vx_pixel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/vx_math.h"
#include "base/vx_settings.h"

namespace vexilo {

TRGB TColor2TRGB(TColor c) {
  TColor rgb = ColorToRGB(c);
  return TRGB{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb)};
}

TRGBA TColor2TRGBA(TColor c) {
  TColor rgb = ColorToRGB(c);
  return TRGBA{GetBValue(rgb), GetGValue(rgb), GetRValue(rgb), uint8_t(rgb >> 24)};
}

uint8_t RGB2Gray(TRGB c) {
  const TVXGlobalSettings& s = VXGlobalSettings();
  int64_t g = (int64_t(c.r) * s.RedToGrayCoef + int64_t(c.g) * s.GreenToGrayCoef +
               int64_t(c.b) * s.BlueToGrayCoef) / 100;
  return ClampByte(g);
}

TCMYK RGB2CMYK(TRGB c) {
  int k = std::max({c.r, c.g, c.b});
  if (k == 0) return TCMYK{255, 255, 255, 0};
  return TCMYK{uint8_t(c.r * 255 / k), uint8_t(c.g * 255 / k), uint8_t(c.b * 255 / k), uint8_t(k)};
}

TRGB CMYK2RGB(TCMYK c) {
  return MakeRGB(uint8_t(c.c * c.k / 255), uint8_t(c.m * c.k / 255), uint8_t(c.y * c.k / 255));
}

namespace {

Extended LineariseFormula(uint8_t c) {
  Extended v = Extended(c) / 255.0L;
  if (v <= 0.04045L) return v / 12.92L;
  return std::pow((v + 0.055L) / 1.055L, 2.4L);
}

// A byte has 256 linear values: tabled once instead of a power per channel.
Extended Linearise(uint8_t c) {
  static const std::array<Extended, 256> table = [] {
    std::array<Extended, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = LineariseFormula(uint8_t(i));
    return t;
  }();
  return table[c];
}

Extended LabF(Extended t) {
  if (t > 0.008856L) return std::cbrt(t);
  return 7.787L * t + 16.0L / 116.0L;
}

Extended LabFInv(Extended f) {
  Extended f3 = f * f * f;
  if (f3 > 0.008856L) return f3;
  return (f - 16.0L / 116.0L) / 7.787L;
}

uint8_t GammaEncodeFormula(Extended v) {
  if (v > 0.0031308L)
    v = 1.055L * std::pow(v, 1.0L / 2.4L) - 0.055L;
  else
    v = 12.92L * v;
  return ClampByte(Round(v * 255.0L));
}

// The encoded byte only grows with v, so it is the number of the 255 steps
// at or below v: Step[k - 1] is the least v that encodes to k or more, found
// once by bisection down to adjacent long doubles. A bucket of v (1/4096 wide,
// less than one step there) gives the count at its lower end, and at most a
// comparison or two finish it: exactly what the power gives.
struct TGammaSteps {
  static constexpr int kBuckets = 2 * 4096;  // v in 0..2; every step lies below 1
  std::array<Extended, 255> Step;
  std::array<uint8_t, kBuckets> Below;  // steps at or below the bucket's lower end
};

const TGammaSteps& GammaSteps() {
  static const TGammaSteps t = [] {
    TGammaSteps r;
    for (int k = 1; k <= 255; ++k) {
      Extended lo = 0, hi = 2;  // encode to 0 and to 255
      for (;;) {
        const Extended mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        (GammaEncodeFormula(mid) >= k ? hi : lo) = mid;
      }
      r.Step[size_t(k - 1)] = hi;
    }
    for (int i = 0; i < TGammaSteps::kBuckets; ++i)
      r.Below[size_t(i)] = uint8_t(std::upper_bound(r.Step.begin(), r.Step.end(), Extended(i) / 4096) - r.Step.begin());
    return r;
  }();
  return t;
}

inline uint8_t GammaEncode(const TGammaSteps& g, Extended v) {
  if (!(v >= 0)) return 0;
  if (v >= 2) return 255;
  // The bucket is floor(v * 4096) (the product is exact); through a double,
  // which may round up to the next whole number, and put right.
  const Extended x = v * 4096;
  int i = int(double(x));
  if (Extended(i) > x) --i;
  int k = g.Below[size_t(i)];
  while (k < 255 && v >= g.Step[size_t(k)]) ++k;
  return uint8_t(k);
}

// Lab to XYZ depends on (l, a) for X, l for Y and (l, b) for Z: tabled once,
// each entry computed as the formula does.
struct TLabTables {
  std::vector<Extended> X, Y, Z;  // X[l * 256 + a + 128], Y[l], Z[l * 256 + b + 128]
};

const TLabTables& LabTables() {
  static const TLabTables t = [] {
    TLabTables r;
    r.X.resize(256 * 256);
    r.Y.resize(256);
    r.Z.resize(256 * 256);
    for (int l = 0; l < 256; ++l) {
      const Extended L = Extended(l) * 100.0L / 255.0L;
      const Extended fy = (L + 16.0L) / 116.0L;
      r.Y[size_t(l)] = LabFInv(fy);
      for (int c = -128; c < 128; ++c) {
        const Extended fx = fy + Extended(c) / 500.0L;
        const Extended fz = fy - Extended(c) / 200.0L;
        r.X[size_t(l * 256 + c + 128)] = 0.95047L * LabFInv(fx);
        r.Z[size_t(l * 256 + c + 128)] = 1.08883L * LabFInv(fz);
      }
    }
    return r;
  }();
  return t;
}

int8_t ClampSigned(int64_t v) { return int8_t(v < -128 ? -128 : (v > 127 ? 127 : v)); }

}  // namespace

TCIELab RGB2CIELab(TRGB c) {
  Extended R = Linearise(c.r), G = Linearise(c.g), B = Linearise(c.b);
  Extended X = (0.412453L * R + 0.35758L * G + 0.180423L * B) / 0.95047L;
  Extended Y = 0.212671L * R + 0.71516L * G + 0.072169L * B;
  Extended Z = (0.019334L * R + 0.119193L * G + 0.950227L * B) / 1.088883L;
  Extended fx = LabF(X), fy = LabF(Y), fz = LabF(Z);
  Extended L = Y > 0.008856L ? 116.0L * fy - 16.0L : 903.3L * Y;
  TCIELab r;
  r.l = ClampByte(Trunc(L * 2.55L));
  r.a = ClampSigned(Trunc(500.0L * (fx - fy)));
  r.b = ClampSigned(Trunc(200.0L * (fy - fz)));
  return r;
}

TRGB CIELab2RGB(TCIELab c) {
  const TLabTables& t = LabTables();
  const Extended X = t.X[size_t(c.l * 256 + c.a + 128)], Y = t.Y[c.l], Z = t.Z[size_t(c.l * 256 + c.b + 128)];
  Extended R = 3.2406L * X - 1.5372L * Y - 0.4986L * Z;
  Extended G = -0.9689L * X + 1.8758L * Y + 0.0415L * Z;
  Extended B = 0.0557L * X - 0.204L * Y + 1.057L * Z;
  const TGammaSteps& g = GammaSteps();
  return MakeRGB(GammaEncode(g, R), GammaEncode(g, G), GammaEncode(g, B));
}

}  // namespace vexilo
