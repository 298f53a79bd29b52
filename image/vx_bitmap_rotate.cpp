// TVXBitmap::Rotate / RotateEx (nearest, bilinear, bicubic and the fast
// rotation by quarter turns and three shears) and RoundAlphaCorners.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"

namespace vexilo {

namespace {

constexpr Extended kPi = 3.14159265358979323846264338327950288L;

// Percentages to a progress callback, reported only when they change.
class TProgress {
 public:
  TProgress(const TVXProgressEvent& e, void* sender) : fEvent(e), fSender(sender) {}
  void Report(int64_t done, int64_t total) {
    if (!fEvent || total <= 0) return;
    const int per = int(done * 100 / total);
    if (per != fLast) fEvent(fSender, fLast = per);
  }

 private:
  const TVXProgressEvent& fEvent;
  void* fSender;
  int fLast = -1;
};

// A picture as plain bytes, C channels per pixel, rows top first; the
// samplers work on it so that the same code turns colour and alpha.
struct TPlane {
  int w = 0, h = 0, c = 1;
  std::vector<uint8_t> px;
  uint8_t* At(int x, int y) { return &px[(size_t(y) * w + x) * c]; }
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * c]; }
};

TPlane PlaneOf(const TVXBitmap& b) {
  TPlane p;
  p.w = b.Width(), p.h = b.Height();
  p.c = b.PixelFormat() == vx24RGB ? 3 : 1;
  p.px.resize(size_t(p.w) * p.h * p.c);
  for (int y = 0; y < p.h; ++y) {
    const uint8_t* r = b.ScanLine(y);
    if (b.PixelFormat() == vx1g)
      for (int x = 0; x < p.w; ++x) *p.At(x, y) = (r[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    else
      std::memcpy(p.At(0, y), r, size_t(p.w) * p.c);
  }
  return p;
}

void StorePlane(const TPlane& p, TVXBitmap& b) {
  for (int y = 0; y < p.h; ++y) {
    uint8_t* r = b.ScanLine(y);
    if (b.PixelFormat() == vx1g) {
      for (int x = 0; x < p.w; ++x) {
        const uint8_t m = uint8_t(0x80 >> (x & 7));
        if (*p.At(x, y) >= 128)
          r[x >> 3] |= m;
        else
          r[x >> 3] &= uint8_t(~m);
      }
    } else {
      std::memcpy(r, p.At(0, y), size_t(p.w) * p.c);
    }
  }
}

// Exact quarter turn: +90 maps destination (i, j) to source (W - 1 - j, i),
// -90 to (j, H - 1 - i).
TPlane QuarterTurn(const TPlane& s, bool ccw) {
  TPlane d;
  d.w = s.h, d.h = s.w, d.c = s.c;
  d.px.resize(s.px.size());
  for (int j = 0; j < d.h; ++j)
    for (int i = 0; i < d.w; ++i) {
      const uint8_t* p = ccw ? s.At(s.w - 1 - j, i) : s.At(j, s.h - 1 - i);
      std::memcpy(d.At(i, j), p, size_t(s.c));
    }
  return d;
}

// One shear: along rows (horizontal, x += k * yc) or along columns
// (vertical, y += k * xc), into a canvas grown to hold it. Each pixel reads
// the source at a real position; with AA the two straddling pixels are mixed
// in steps of 1/4096, otherwise the nearer one is taken.
TPlane Shear(const TPlane& s, Extended k, bool horizontal, const uint8_t* bg, bool aa) {
  TPlane d;
  d.c = s.c;
  const int along = horizontal ? s.w : s.h, across = horizontal ? s.h : s.w;
  const int grown = along + int(std::ceil(std::fabs(k) * (across - 1) - 1e-9L));
  d.w = horizontal ? grown : s.w;
  d.h = horizontal ? s.h : grown;
  d.px.resize(size_t(d.w) * d.h * d.c);
  const Extended cs = (along - 1) / 2.0L, cd = (grown - 1) / 2.0L, cc = (across - 1) / 2.0L;
  auto src = [&](int a, int b) -> const uint8_t* {  // a along, b across
    if (a < 0 || a >= along) return bg;
    return horizontal ? s.At(a, b) : s.At(b, a);
  };
  for (int b = 0; b < across; ++b) {
    const Extended off = k * (b - cc);
    for (int a = 0; a < grown; ++a) {
      const Extended pos = a - cd - off + cs;
      uint8_t* out = horizontal ? d.At(a, b) : d.At(b, a);
      if (aa) {
        const Extended fl = std::floor(pos);
        const int a0 = int(fl);
        const int wq = int(Round((pos - fl) * 4096));
        const uint8_t *p0 = src(a0, b), *p1 = src(a0 + 1, b);
        for (int ch = 0; ch < d.c; ++ch) out[ch] = uint8_t((p0[ch] * (4096 - wq) + p1[ch] * wq + 2048) >> 12);
      } else {
        std::memcpy(out, src(int(Round(pos)), b), size_t(d.c));
      }
    }
  }
  return d;
}

// The fast rotation of a plane to W2 x H2: quarter turns, then three shears
// for what is left, cropped around the centre.
TPlane FastRotate(TPlane p, double Angle, int W2, int H2, const uint8_t* bg, bool aa) {
  int64_t a = int64_t(Round(Extended(Angle) * 1000)) % 360000;
  if (a < 0) a += 360000;
  int turns = 0;
  if (a > 45000 && a <= 135000)
    turns = 1, a -= 90000;
  else if (a > 135000 && a <= 225000)
    turns = 2, a -= 180000;
  else if (a > 225000 && a <= 315000)
    turns = 3, a -= 270000;
  else if (a > 315000)
    a -= 360000;
  if (turns == 3)
    p = QuarterTurn(p, false);
  else
    for (int t = 0; t < turns; ++t) p = QuarterTurn(p, true);
  if (a != 0) {
    const Extended th = a / 1000.0L * kPi / 180;
    p = Shear(p, std::tan(th / 2), true, bg, aa);
    p = Shear(p, -std::sin(th), false, bg, aa);
    p = Shear(p, std::tan(th / 2), true, bg, aa);
  }
  if (p.w == W2 && p.h == H2) return p;
  TPlane d;
  d.w = W2, d.h = H2, d.c = p.c;
  d.px.resize(size_t(W2) * H2 * d.c);
  const int ox = RoundI((p.w - W2) / 2.0L), oy = RoundI((p.h - H2) / 2.0L);
  for (int j = 0; j < H2; ++j)
    for (int i = 0; i < W2; ++i) {
      const int x = i + ox, y = j + oy;
      const bool in = x >= 0 && x < p.w && y >= 0 && y < p.h;
      std::memcpy(d.At(i, j), in ? p.At(x, y) : bg, size_t(d.c));
    }
  return d;
}

struct TGeometry {
  Extended c, s, cx, cy, cx2, cy2;
  // Source position of destination pixel (i, j).
  void Source(int i, int j, Extended& x, Extended& y) const {
    x = (i - cx2) * c - (j - cy2) * s + cx;
    y = (i - cx2) * s + (j - cy2) * c + cy;
  }
};

// Bilinear (truncated) or bicubic (rounded, clamped) sampling of a plane.
TPlane Interpolate(const TPlane& s, const TGeometry& g, int W2, int H2, const uint8_t* bg,
                   bool bicubic, TProgress* progress) {
  TPlane d;
  d.w = W2, d.h = H2, d.c = s.c;
  d.px.resize(size_t(W2) * H2 * d.c);
  auto at = [&](int x, int y) -> const uint8_t* {
    return (x < 0 || y < 0 || x >= s.w || y >= s.h) ? bg : s.At(x, y);
  };
  for (int j = 0; j < H2; ++j) {
    for (int i = 0; i < W2; ++i) {
      Extended x, y;
      g.Source(i, j, x, y);
      const Extended fx0 = std::floor(x), fy0 = std::floor(y);
      uint8_t* out = d.At(i, j);
      if (fx0 < -3 || fy0 < -3 || fx0 > s.w + 2 || fy0 > s.h + 2) {
        std::memcpy(out, bg, size_t(d.c));
        continue;
      }
      const int x0 = int(fx0), y0 = int(fy0);
      const Extended tx = x - fx0, ty = y - fy0;
      if (!bicubic) {
        const Extended w00 = (1 - tx) * (1 - ty), w10 = tx * (1 - ty), w01 = (1 - tx) * ty,
                       w11 = tx * ty;
        const uint8_t *p00 = at(x0, y0), *p10 = at(x0 + 1, y0), *p01 = at(x0, y0 + 1),
                      *p11 = at(x0 + 1, y0 + 1);
        for (int ch = 0; ch < d.c; ++ch)
          out[ch] = ClampByte(Trunc(p00[ch] * w00 + p10[ch] * w10 + p01[ch] * w01 + p11[ch] * w11));
      } else {
        auto weights = [](Extended t, Extended w[4]) {
          w[0] = -t * (1 - t) * (1 - t);
          w[1] = 1 - 2 * t * t + t * t * t;
          w[2] = t + t * t - t * t * t;
          w[3] = t * t * t - t * t;
        };
        Extended wx[4], wy[4];
        weights(tx, wx);
        weights(ty, wy);
        for (int ch = 0; ch < d.c; ++ch) {
          Extended v = 0;
          for (int m = 0; m < 4; ++m) {
            Extended row = 0;
            for (int n = 0; n < 4; ++n) row += wx[n] * at(x0 - 1 + n, y0 - 1 + m)[ch];
            v += wy[m] * row;
          }
          out[ch] = ClampByte(Round(v));
        }
      }
    }
    if (progress) progress->Report(j + 1, H2);
  }
  return d;
}

}  // namespace

std::vector<TPoint> BezierPoints(TPoint p0, TPoint c1, TPoint c2, TPoint p3, int n) {
  if (n < 1) throw EVXException("Invalid steps range");
  std::vector<TPoint> pts(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    const Extended t = Extended(k) / n, u = 1 - t;
    const Extended b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    pts[k - 1] = TPoint{RoundI(b0 * p0.X + b1 * c1.X + b2 * c2.X + b3 * p3.X),
                        RoundI(b0 * p0.Y + b1 * c1.Y + b2 * c2.Y + b3 * p3.Y)};
  }
  return pts;
}

void RoundAlphaCorners(TVXBitmap* Bitmap, int RadiusX, int RadiusY) {
  if (!Bitmap || Bitmap->IsEmpty() || RadiusX <= 0 || RadiusY <= 0) return;
  const int W = Bitmap->Width(), H = Bitmap->Height();
  // Radii beyond the bitmap are taken as its size: the points and the time
  // must follow the image, not the caller's number.
  RadiusX = std::min(RadiusX, W), RadiusY = std::min(RadiusY, H);
  const int n = int(std::min<int64_t>(int64_t(RadiusX) + RadiusY, INT32_MAX));
  if (!Bitmap->IsAlpha()) Bitmap->AlphaChannelChecked();
  TVXBitmap* a = Bitmap->IsAlpha() ? Bitmap : Bitmap->AlphaChannel();
  if (a->PixelFormat() != vx8g) throw EVXException("Unsupported pixel format");

  // Top corners: each point clears x <= px, y <= py; per row that is up to
  // the largest px of the points at or below it: the largest px of each
  // point row, then a running maximum upwards (time in points plus rows).
  std::vector<int> top(static_cast<size_t>(H), -1), bottom(static_cast<size_t>(H), W);
  for (const TPoint& p : BezierPoints({0, RadiusY}, {0, 0}, {RadiusX, 0}, {RadiusX, 0}, n)) {
    const int px = std::min(p.X, W - 1), py = std::min(p.Y, H - 1);
    if (py >= 0) top[size_t(py)] = std::max(top[size_t(py)], px);
  }
  for (int y = H - 2; y >= 0; --y) top[size_t(y)] = std::max(top[size_t(y)], top[size_t(y) + 1]);
  // Bottom corners: each point clears x >= px - 1, y >= py - 1; the same
  // with a running minimum downwards.
  for (const TPoint& p : BezierPoints({W, H - RadiusY}, {W, H}, {W - RadiusX, H},
                                      {W - RadiusX, H}, n)) {
    const int px = std::max(p.X, 1), y0 = std::max(0, std::max(p.Y, 1) - 1);
    if (y0 < H) bottom[size_t(y0)] = std::min(bottom[size_t(y0)], px - 1);
  }
  for (int y = 1; y < H; ++y) bottom[size_t(y)] = std::min(bottom[size_t(y)], bottom[size_t(y) - 1]);
  for (int y = 0; y < H; ++y) {
    uint8_t* r = a->ScanLine(y);
    for (int x = 0; x <= top[y]; ++x) r[x] = 0, r[W - 1 - x] = 0;
    for (int x = std::max(0, bottom[y]); x < W; ++x) r[x] = 0, r[W - 1 - x] = 0;
  }
  a->SyncFull();
  Bitmap->Changed();
}

void TVXBitmap::Rotate(double Angle, TVXAntialiasMode AntiAliasMode, TColor BackgroundColor) {
  RotateEx(Angle, AntiAliasMode, BackgroundColor, OnProgress, this);
}

void TVXBitmap::Rotate(double Angle, bool AntiAlias, TVXAntialiasMode AntialiasMode,
                       TColor BackgroundColor) {
  RotateEx(Angle, AntiAlias ? AntialiasMode : vxrNone, BackgroundColor, OnProgress, this);
}

void TVXBitmap::RotateEx(double Angle, TVXAntialiasMode AntialiasMode, TColor BackgroundColor,
                         const TVXProgressEvent& OnProgress, void* Sender) {
  if (Angle == 0 || IsEmpty()) return;
  if (!std::isfinite(Angle)) throw EVXException("Invalid rotation angle");
  // Only the remainder turns the image; a huge angle would otherwise lose its
  // fraction in the trigonometry and saturate the fast path's thousandths.
  Angle = std::fmod(Angle, 360.0);
  // The channel is turned with the pixels (unless the alpha is in them).
  if (!IsAlpha() && !(PixelFormat() == vx32RGB && AlphaLocation() == iaRGBA)) AlphaChannelChecked();
  const int W = Width(), H = Height();
  const Extended th = Extended(Angle) * kPi / 180;
  TGeometry g{std::cos(th), std::sin(th), (W - 1) / 2.0L, (H - 1) / 2.0L, 0, 0};
  Extended minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool first = true;
  for (int cy : {0, H - 1})
    for (int cx : {0, W - 1}) {
      const Extended dx = cx - g.cx, dy = cy - g.cy;
      const Extended X = dx * g.c + dy * g.s, Y = -dx * g.s + dy * g.c;
      if (first) minX = maxX = X, minY = maxY = Y, first = false;
      minX = std::min(minX, X), maxX = std::max(maxX, X);
      minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
  const int W2 = std::max(1, RoundI(maxX - minX + 1)), H2 = std::max(1, RoundI(maxY - minY + 1));
  g.cx2 = (W2 - 1) / 2.0L, g.cy2 = (H2 - 1) / 2.0L;

  const TVXPixelFormat fmt = PixelFormat();
  const bool whole90 = std::fmod(Angle, 90.0) == 0;
  enum { kNearest, kInterp, kFast } path;
  if (AntialiasMode == vxrNone || (fmt != vx24RGB && fmt != vx1g))
    path = kNearest;
  else if (fmt == vx24RGB && !whole90 && (AntialiasMode == vxrBilinear || AntialiasMode == vxrBicubic))
    path = kInterp;
  else
    path = kFast;

  // The turned canvas is up to twice the image: it must fit before any work.
  const bool rgbaAlpha = fmt == vx32RGB && AlphaLocation() == iaRGBA;
  VXCheckImageSize(W2, H2, fmt, 32, !IsAlpha() && !rgbaAlpha && (AlphaChannelOpt() || BackgroundColor == clNone));
  TProgress progress(OnProgress, Sender);
  TVXBitmap result(W2, H2, fmt);
  if (result.IsEmpty()) throw EVXException("Out of memory");
  if (fmt == vx8p) CopyPaletteTo(&result);
  const TRGB bgRGB = TColor2TRGB(BackgroundColor);
  // Alpha kept in the fourth bytes turns with the pixels; uncovered area is
  // transparent for a clNone background.
  const bool rgba = fmt == vx32RGB && AlphaLocation() == iaRGBA;
  if (fmt == vx24RGB) {
    result.Fill(double(TRGB2TColor(bgRGB)));
  } else if (rgba) {
    const TRGBA v{bgRGB.b, bgRGB.g, bgRGB.r, uint8_t(BackgroundColor == clNone ? 0 : 255)};
    for (int y = 0; y < H2; ++y)
      for (int x = 0; x < W2; ++x) result.SetPixels_vx32RGB(x, y, v);
    result.SetAlphaLocation(iaRGBA);
  } else if (fmt != vx8p) {  // each format stores the background its own way
    for (int y = 0; y < H2; ++y)
      for (int x = 0; x < W2; ++x) result.SetPixels(x, y, bgRGB);
  }

  if (path == kNearest) {
    const int bits = BitCount();
    for (int j = 0; j < H2; ++j) {
      uint8_t* out = result.ScanLine(j);
      for (int i = 0; i < W2; ++i) {
        Extended x, y;
        g.Source(i, j, x, y);
        const int64_t sx = Round(x), sy = Round(y);
        if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
        CopyPixelRun(ScanLine(int(sy)), int(sx), out, i, 1, bits);
      }
      progress.Report(j + 1, H2);
    }
  } else {
    const uint8_t bg[3] = {bgRGB.b, bgRGB.g, bgRGB.r};
    const uint8_t bg1[3] = {uint8_t(RGB2Gray(bgRGB) >= 128 ? 255 : 0), 0, 0};
    TPlane src = PlaneOf(*this);
    TPlane dst = path == kInterp
                     ? Interpolate(src, g, W2, H2, bg, AntialiasMode == vxrBicubic, &progress)
                     : FastRotate(std::move(src), Angle, W2, H2, fmt == vx1g ? bg1 : bg, fmt != vx1g);
    StorePlane(dst, result);
    progress.Report(1, 1);
  }

  // Alpha: rotated the same way with a transparent background.
  std::unique_ptr<TVXBitmap> alpha;
  if (!IsAlpha() && !rgba && (AlphaChannelOpt() || BackgroundColor == clNone)) {
    TVXBitmap* a = AlphaChannel();
    alpha = TVXBitmap::CreateAsAlphaChannel(W2, H2, vxMemory);
    const uint8_t zero[3] = {0, 0, 0};
    TPlane ap = PlaneOf(*a);
    TPlane out;
    if (path == kNearest) {
      out.w = W2, out.h = H2, out.c = 1;
      out.px.assign(size_t(W2) * H2, 0);
      for (int j = 0; j < H2; ++j)
        for (int i = 0; i < W2; ++i) {
          Extended x, y;
          g.Source(i, j, x, y);
          const int64_t sx = Round(x), sy = Round(y);
          if (sx >= 0 && sy >= 0 && sx < W && sy < H) *out.At(i, j) = *ap.At(int(sx), int(sy));
        }
    } else if (path == kInterp) {
      out = Interpolate(ap, g, W2, H2, zero, AntialiasMode == vxrBicubic, nullptr);
    } else {
      out = FastRotate(std::move(ap), Angle, W2, H2, zero, true);
    }
    StorePlane(out, *alpha);
    alpha->SyncFull();
  }

  if (alpha) result.ReplaceAlphaChannel(std::move(alpha));
  result.SwitchTo(this);  // notifies this bitmap
}

}  // namespace vexilo
