/*
 * Paints the area behind the image on a GDI-style canvas in one of the background styles, then an
 * optional wallpaper over it, and builds the blurred bitmap that the blurred-image style copies
 * from. FillViewBackground saves the canvas brush and pen, keeps the image rectangle near the
 * target with ImageNearTarget, and hands each style to a local helper. It then draws the wallpaper
 * and restores the brush and pen. The per-pixel styles go through Texture, which writes into a
 * 24-bit BGR target only inside the clip, with colours taken from a hash of the position.
 * BuildBlurredBackground renders the image fitted into a fresh bitmap and blurs it with BoxBlur24;
 * that bitmap later arrives as LiveBackground.
 */
#include "view/vx_view_background.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cstring>
#include <vector>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "gdi/vx_gdi_canvas.h"
#include "image/vx_gdi_target.h"

namespace vexilo {

namespace {

// Keeps only the low 24 bits of ColorToRGB's result, the red, green and blue bytes.
TColor Rgb(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }

TColor Lerp(TColor a, TColor b, int num, int den) {
  if (den <= 0) return a;
  // Integer division truncates: from 200 to 0 with num 1, den 2 gives 200 + (-200) * 1 / 2 = 100.
  auto ch = [&](uint8_t x, uint8_t y) { return uint8_t(x + (int(y) - int(x)) * num / den); };
  return RGBToColor(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Integer hash of a pixel position: the procedural textures depend on the
// position only, never on the order of drawing.
uint32_t Hash(int x, int y, uint32_t seed) {
  // Each coordinate gets its own multiplier before the seed is xored in; the xor-shift and
  // multiply rounds then mix high bits into the low ones that callers take with % and &.
  uint32_t h = uint32_t(x) * 0x9E3779B1u ^ (uint32_t(y) * 0x85EBCA77u) ^ seed;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Leaves the brush changed; FillViewBackground restores it at the end.
void FillSolid(TVXGDICanvas& c, const TRect& r, TColor color) {
  c.Brush.Style = bsSolid;
  c.Brush.Color = color;
  c.FillRect(r);
}

void Line(TVXGDICanvas& c, int x1, int y1, int x2, int y2, TColor color) {
  c.Pen.Color = color;
  c.Pen.Style = psSolid;
  c.Pen.Mode = R2_COPYPEN;
  c.Pen.Width = 1;
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

// The part of Target the canvas may draw in, or false.
bool DrawArea(const TVXGDICanvas& c, const TRect& Target, TRect& area) {
  // Texture writes three bytes per pixel in B, G, R order, so any other target kind is refused;
  // the area is Target cut to the clip, false when that is empty.
  return c.Target().Valid() && c.Target().Kind == gpk24BGR && IntersectRect(area, Target, c.ClipRect());
}

// A per-pixel texture: f(x, y) gives the colour (clNone leaves the pixel).
template <typename F>
void Texture(TVXGDICanvas& c, const TRect& Target, F f) {
  TRect a;
  if (!DrawArea(c, Target, a)) return;
  for (int y = a.Top; y < a.Bottom; ++y) {
    uint8_t* p = c.Target().Row(y) + 3 * a.Left;
    for (int x = a.Left; x < a.Right; ++x, p += 3) {
      const TColor v = f(x, y);
      if (v == clNone) continue;  // left as it is
      p[0] = GetBValue(v);
      p[1] = GetGValue(v);
      p[2] = GetRValue(v);
    }
  }
}

TColor Shade(TColor c, int delta) {
  // Each channel is clamped, so 250 shaded by +12 gives 255 rather than wrapping.
  auto ch = [delta](uint8_t v) { return uint8_t(std::clamp(int(v) + delta, 0, 255)); };
  return RGBToColor(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

void Chessboard(TVXGDICanvas& c, const TRect& t, TColor c1, TColor c2, int size) {
  TRect a;
  if (!IntersectRect(a, t, c.ClipRect())) return;
  // A size below 1 would divide by zero in the index sums.
  size = std::max(size, 1);
  // Squares are anchored at the target's corner; only those in the clip are drawn.
  const int i0 = (a.Left - t.Left) / size, i1 = (a.Right - 1 - t.Left) / size;
  const int j0 = (a.Top - t.Top) / size, j1 = (a.Bottom - 1 - t.Top) / size;
  c.Brush.Style = bsSolid;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      // The square at the target's corner takes c1, and the colours alternate from there.
      c.Brush.Color = ((i + j) & 1) ? c2 : c1;
      const int x = t.Left + i * size, y = t.Top + j * size;
      c.FillRect(TRect{x, y, std::min(x + size, t.Right), std::min(y + size, t.Bottom)});
    }
}

void Gradient(TVXGDICanvas& c, const TRect& t, TColor from, TColor to, TVXGradientDirection dir) {
  TRect a;
  if (!IntersectRect(a, t, c.ClipRect())) return;
  c.Brush.Style = bsSolid;
  if (dir == gpgVertical) {
    // Dividing by height - 1 makes the first row exactly `from` and the last exactly `to`; a
    // one-row target gives 0, and Lerp then returns `from`.
    const int n = t.Height() - 1;
    for (int y = a.Top; y < a.Bottom; ++y) {
      // The colour depends on the row's offset in the target, not in the clip, so a partial
      // repaint matches a full one.
      c.Brush.Color = Lerp(from, to, y - t.Top, n);
      c.FillRect(TRect{a.Left, y, a.Right, y + 1});
    }
  } else {
    const int n = t.Width() - 1;
    for (int x = a.Left; x < a.Right; ++x) {
      c.Brush.Color = Lerp(from, to, x - t.Left, n);
      c.FillRect(TRect{x, a.Top, x + 1, a.Bottom});
    }
  }
}

// The sunken edge (DrawEdge, EDGE_SUNKEN) just outside r.
void SunkenEdge(TVXGDICanvas& c, const TRect& inner, int ex, int ey) {
  TRect r{inner.Left - ex, inner.Top - ey, inner.Right + ex, inner.Bottom + ey};
  const TColor outerTL = Rgb(clBtnShadow), outerBR = Rgb(clBtnHighlight);
  const TColor innerTL = Rgb(cl3DDkShadow), innerBR = Rgb(cl3DLight);
  // One ring per pixel of the wider edge, drawn from the outside in: the first in shadow and
  // highlight, the rest in dark shadow and light.
  for (int k = 0; k < std::max(ex, ey); ++k) {
    const bool outer = k == 0;
    const TColor tl = outer ? outerTL : innerTL, br = outer ? outerBR : innerBR;
    // Top and left stop one pixel short, so the top-right and bottom-left corner pixels take the
    // bottom-right colour.
    FillSolid(c, TRect{r.Left, r.Top, r.Right - 1, r.Top + 1}, tl);         // top
    FillSolid(c, TRect{r.Left, r.Top, r.Left + 1, r.Bottom - 1}, tl);       // left
    FillSolid(c, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, br);       // bottom
    FillSolid(c, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, br);         // right
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

// A drop shadow beside and below the image: Offset pixels away, fading
// over Soft pixels (0: hard).
void DropShadow(TVXGDICanvas& c, const TRect& img, TColor back, int Offset, int Soft) {
  if (img.IsEmpty()) return;
  const TRect s{img.Left + Offset, img.Top + Offset, img.Right + Offset, img.Bottom + Offset};
  // The band runs from the image's corner to past the shadow's far corner by Soft, so only pixels
  // that can change are visited.
  const TRect band{img.Left, img.Top, s.Right + Soft, s.Bottom + Soft};
  // Halfway between the background and black: a channel of 200 becomes 100.
  const TColor dark = Lerp(back, clBlack, 1, 2);
  Texture(c, band, [&](int x, int y) -> TColor {
    if (PtInRect(img, TPoint{x, y})) return clNone;  // the image covers it
    // Distance outside the shadow rectangle, 0 inside it and 1 in the first column past s.Right.
    // With Soft 8, d = 4 blends 4/9 of the way to the background and d = 9 is the background
    // itself.
    const int dx = x < s.Left ? s.Left - x : (x >= s.Right ? x - s.Right + 1 : 0);
    const int dy = y < s.Top ? s.Top - y : (y >= s.Bottom ? y - s.Bottom + 1 : 0);
    const int d = std::max(dx, dy);
    if (Soft == 0) return d == 0 ? dark : back;
    return d > Soft ? back : Lerp(dark, back, d, Soft + 1);
  });
}

void DrawWallpaper(TVXGDICanvas& c, const TRect& t, const TVXBitmap& wp, TVXWallpaperStyle style) {
  if (wp.IsEmpty() || t.IsEmpty()) return;
  // The canvas reads 24-bit or gray rows; other formats are drawn from a copy.
  TVXBitmap conv;
  const TVXBitmap* src = &wp;
  // Pixel formats other than 24-bit RGB and 8-bit gray are drawn from a converted copy.
  if (wp.PixelFormat() != vx24RGB && wp.PixelFormat() != vx8g) {
    conv.AssignImage(&wp);
    conv.SetPixelFormat(vx24RGB);
    src = &conv;
  }
  TVXBitmap* alpha = wp.AlphaChannelOpt();
  // With a partial alpha channel, or RGBA 32-bit data, the original bitmap is drawn through its
  // alpha path instead of the copy.
  const bool withAlpha = (alpha != nullptr && !alpha->Full()) ||
                         (wp.PixelFormat() == vx32RGB && wp.AlphaLocation() == iaRGBA);
  TVXBitmap& s = const_cast<TVXBitmap&>(withAlpha ? wp : *src);
  const int w = s.Width(), h = s.Height();
  auto put = [&](const TRect& d) {
    if (withAlpha) {
      s.RenderToCanvasWithAlpha(&c, d.Left, d.Top, d.Width(), d.Height(), 0, 0, w, h);
    } else if (d.Width() == w && d.Height() == h) {
      c.CopyFrom(d.Left, d.Top, w, h, VXGDITargetOf(s), 0, 0);
    } else {
      c.StretchFrom(d, VXGDITargetOf(s), TRect{0, 0, w, h});
    }
  };
  const TRect saved = c.ClipRect();
  // The clip is narrowed to Target so no style draws outside it, and the saved clip is put back
  // afterwards.
  c.IntersectClipRect(t);
  switch (style) {
    case vxwoNormal:
      put(TRect{t.Left, t.Top, t.Left + w, t.Top + h});
      break;
    case vxwoStretch:
      put(t);
      break;
    case vxwoTile: {
      const TRect a = c.ClipRect();
      // The first tile is snapped back to a multiple of the wallpaper's size from t's corner:
      // t.Top 10, h 32 and clip top 75 give y = 10 + 65 / 32 * 32 = 74.
      for (int y = t.Top + (a.Top - t.Top) / h * h; y < a.Bottom; y += h)
        for (int x = t.Left + (a.Left - t.Left) / w * w; x < a.Right; x += w) put(TRect{x, y, x + w, y + h});
      break;
    }
  }
  c.SetClipRect(saved);
}

// Box blur of a vx24RGB bitmap, horizontal then vertical, edges repeated.
void BoxBlur24(TVXBitmap& b, int r) {
  const int w = b.Width(), h = b.Height();
  if (r < 1 || w < 1 || h < 1) return;
  const int n = 2 * r + 1;
  std::vector<uint8_t> line(size_t(std::max(w, h)) * 3);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    // The row is copied so the running sum reads the original pixels while the blurred ones are
    // written over them.
    std::memcpy(line.data(), p, size_t(w) * 3);
    for (int ch = 0; ch < 3; ++ch) {
      auto at = [&](int x) { return int(line[size_t(std::clamp(x, 0, w - 1)) * 3 + ch]); };
      int sum = 0;
      // The window for x = 0 repeats the edge pixel: with r = 2 it sums pixels 0, 0, 0, 1 and 2.
      for (int k = -r; k <= r; ++k) sum += at(k);
      for (int x = 0; x < w; ++x) {
        p[x * 3 + ch] = uint8_t(sum / n);
        // Slides the window one pixel: the pixel entering at x + r + 1 is added and the one
        // leaving at x - r dropped.
        sum += at(x + r + 1) - at(x - r);
      }
    }
  }
  // Vertical: whole rows at a time, a running sum per byte.
  const size_t rowBytes = size_t(w) * 3;
  std::vector<int> sum(rowBytes, 0);
  // The vertical pass overwrites rows it still needs, so it reads from a copy of the whole bitmap.
  std::vector<uint8_t> copy(size_t(h) * rowBytes);
  for (int y = 0; y < h; ++y) std::memcpy(copy.data() + size_t(y) * rowBytes, b.ScanLine(y), rowBytes);
  auto row = [&](int y) -> const uint8_t* { return copy.data() + size_t(std::clamp(y, 0, h - 1)) * rowBytes; };
  for (int k = -r; k <= r; ++k) {
    const uint8_t* q = row(k);
    for (size_t i = 0; i < rowBytes; ++i) sum[i] += q[i];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    const uint8_t* add = row(y + r + 1);
    const uint8_t* sub = row(y - r);
    for (size_t i = 0; i < rowBytes; ++i) {
      p[i] = uint8_t(sum[i] / n);
      sum[i] += int(add[i]) - int(sub[i]);
    }
  }
}

// The image rectangle kept within a band around the target: beyond it
// nothing is drawn, and the sums of the frames and shadows around the image
// stay in range even when it reaches the ends of int (a giant zoom).
TRect ImageNearTarget(const TRect& img, const TRect& t) {
  if (img.IsEmpty()) return img;
  constexpr int64_t kBand = 16;
  // With an image from INT_MIN and a target from 0, the left edge becomes -16, so later sums with
  // the small frame and shadow offsets cannot overflow.
  const int64_t lo = std::numeric_limits<int>::min() + kBand, hi = std::numeric_limits<int>::max() - kBand;
  auto keep = [&](int v, int from, int to) {
    return int(std::clamp<int64_t>(v, std::max(lo, int64_t(from) - kBand), std::min(hi, int64_t(to) + kBand)));
  };
  return TRect{keep(img.Left, t.Left, t.Right), keep(img.Top, t.Top, t.Bottom), keep(img.Right, t.Left, t.Right),
               keep(img.Bottom, t.Top, t.Bottom)};
}

}  // namespace

TColor VXBackgroundSecondColor(TColor Color, TColor Color2) {
  if (Color2 != clNone) return Rgb(Color2);
  if (Color == clBtnFace) return clWhite;
  // Other system colours have a flag in the top byte and get a fixed light grey; a plain colour is
  // inverted, 0x336699 giving 0xCC9966.
  if ((Color & 0xFF000000) == clSystemColor) return 0xEEEEEE;
  return Rgb(Color) ^ 0xFFFFFF;
}

void FillViewBackground(TVXGDICanvas& Canvas, const TRect& Target, const TVXBackgroundDrawing& D) {
  if (Target.IsEmpty() || !Canvas.Target().Valid()) return;
  TVXGDICanvas& c = Canvas;
  // The helpers change the brush and pen, so both are saved here and restored at the end.
  const TVXGDIBrush savedBrush = c.Brush;
  const TVXGDIPen savedPen = c.Pen;
  const TColor color = D.Color == clNone ? Rgb(clBtnFace) : Rgb(D.Color);
  const TRect img = ImageNearTarget(D.ImageRect, Target);
  switch (D.Style) {
    case vxbsSolid:
      FillSolid(c, Target, color);
      break;
    case vxbsHorizontal:
    case vxbsVertical:
    case vxbsFDiagonal:
    case vxbsBDiagonal:
    case vxbsCross:
    case vxbsDiagCross: {
      // Lines in the second colour on the colour; without one, lines in the
      // colour on white (the window's default text background).
      c.Brush.Style = TVXBrushStyle(bsHorizontal + (D.Style - vxbsHorizontal));
      c.Brush.Color = D.Color2 != clNone ? Rgb(D.Color2) : color;
      c.Brush.HatchBackground = D.Color2 != clNone ? color : clWhite;
      c.FillRect(Target);
      break;
    }
    case vxbsChessboard:
      Chessboard(c, Target, color, VXBackgroundSecondColor(D.Color, D.Color2), D.ChessboardSize);
      break;
    case vxbsDiagonals: {
      FillSolid(c, Target, color);
      const TColor c2 = VXBackgroundSecondColor(D.Color, D.Color2);
      // LineTo leaves out its end point, so both diagonals end one step past the target's last
      // pixel, corner to corner.
      Line(c, Target.Left, Target.Top, Target.Right, Target.Bottom, c2);
      Line(c, Target.Right - 1, Target.Top, Target.Left - 1, Target.Bottom, c2);
      break;
    }
    case vxbsCropped:
      // This style ignores the chosen colour and always fills with the button face.
      FillSolid(c, Target, Rgb(clBtnFace));
      if (!img.IsEmpty()) SunkenEdge(c, img, D.EdgeX, D.EdgeY);
      break;
    case vxbsCropShadow:
      FillSolid(c, Target, color);
      DropShadow(c, img, color, 4, 0);
      break;
    case vxbsSoftShadow:
      FillSolid(c, Target, color);
      DropShadow(c, img, color, 3, 8);
      break;
    case vxbsGradient:
      Gradient(c, Target, color, Rgb(D.GradientEndColor), D.GradientDir);
      break;
    case vxbsPhotoLike: {
      // Black, an unset colour and the button face are all replaced with a mid grey.
      const TColor pc = (D.Color == 0 || D.Color == clNone || D.Color == clBtnFace) ? TColor(0xB0B0B0) : color;
      FillSolid(c, Target, pc);
      // The black frame is drawn one pixel outside the image, and only when the image leaves some
      // background visible.
      if (!img.IsEmpty() && (img.Width() < Target.Width() || img.Height() < Target.Height())) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = clBlack;
        c.FrameRect(TRect{img.Left - 1, img.Top - 1, img.Right + 1, img.Bottom + 1});
      }
      break;
    }
    case vxbsBlurredImage:
      if (D.LiveBackground != nullptr && !D.LiveBackground->IsEmpty()) {
        FillSolid(c, Target, color);  // beyond the cached copy, if the area grew
        TVXGDITarget live = VXGDITargetOf(const_cast<TVXBitmap&>(*D.LiveBackground));
        // LiveBackground is in canvas coordinates, so source and destination positions are the
        // same.
        c.CopyFrom(Target.Left, Target.Top, Target.Width(), Target.Height(), live, Target.Left, Target.Top);
      } else {
        FillSolid(c, Target, color);
      }
      break;
    case vxbsPaper:
      // Fibres: fine grain around the colour, lighter and darker by a few levels.
      Texture(c, Target, [color](int x, int y) {
        const uint32_t h = Hash(x, y, 0x5EED);
        // x / 7 keeps one fibre value over seven-pixel runs of a row; the total shade lies between
        // -5 and +6.
        const uint32_t fibre = Hash(x / 7, y, 0xF1B3) & 3;
        return Shade(color, int(h % 9) - 4 + int(fibre) - 1);
      });
      break;
    case vxbsMetal:
      // Brushed metal: horizontal streaks of one level per row segment, grain on top.
      Texture(c, Target, [color](int x, int y) {
        // The streak level is constant over 64-pixel runs of a row, -12 to +12, with -3 to +3 of
        // grain added.
        const int streak = int(Hash(x / 64, y, 0x3E7A) % 25) - 12;
        const int grain = int(Hash(x, y, 0x6A1) % 7) - 3;
        // The sheen falls from 24 at row 0 to -24 at row 96 of each 97-row cycle, and half of it
        // is added.
        const int sheen = 24 - (y % 97) * 48 / 96;
        return Shade(color, streak + grain + sheen / 2);
      });
      break;
  }
  // The wallpaper is drawn over every style.
  if (D.Wallpaper != nullptr) DrawWallpaper(c, Target, *D.Wallpaper, D.WallpaperStyle);
  c.Brush = savedBrush;
  c.Pen = savedPen;
}

bool BuildBlurredBackground(TVXBitmap& Out, TVXBitmap* Image, int Width, int Height, TColor Color, int Radius) {
  // Freeing first leaves Out empty on every early return.
  Out.FreeImage(true);
  if (Image == nullptr || Image->IsEmpty() || Width < 1 || Height < 1) return true;
  try {
    if (!Out.Allocate(Width, Height, vx24RGB)) return false;
    Out.Fill(double(Rgb(Color)));
    // Fitted and centred, the aspect ratio kept.
    const Extended f = std::min(Extended(Width) / Image->Width(), Extended(Height) / Image->Height());
    const int w = std::max(1, RoundI(Image->Width() * f)), h = std::max(1, RoundI(Image->Height() * f));
    Image->RenderToTVXBitmapEx(&Out, (Width - w) / 2, (Height - h) / 2, w, h, 0, 0, Image->Width(),
                               Image->Height(), true, 255, rfNone, vxlNormal, 0.75);
    BoxBlur24(Out, Radius);
    return true;
  } catch (const std::exception&) {
    Out.FreeImage(true);
    return false;
  }
}

}  // namespace vexilo
