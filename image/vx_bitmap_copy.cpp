// TVXBitmap::CopyRectTo and CopyToEx: raw pixel copies of a rectangle, with
// the alpha copied or merged, optionally limited to the inscribed ellipse.
#include <algorithm>
#include <cmath>

#include "base/vx_math.h"
#include "image/vx_bitmap.h"
#include "image/vx_bitmap_internal.h"

namespace vexilo {

// Copies with vxmmReplaceWithSrc, so the source alpha replaces the destination alpha, and with the
// whole rectangle rather than its ellipse.
void TVXBitmap::CopyRectTo(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY, int RectWidth,
                           int RectHeight, bool CopyAlpha) {
  CopyToEx(Dest, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, CopyAlpha, vxmmReplaceWithSrc,
           false);
}

// Handles the alpha channel first, then clips the rectangle to both bitmaps. Pixels are copied
// only when both formats match or when vx1g goes into vx24RGB; for any other pair only the alpha
// and Changed happen.
void TVXBitmap::CopyToEx(TVXBitmap* Dest, int SrcX, int SrcY, int DstX, int DstY, int RectWidth,
                         int RectHeight, bool CopyAlpha, TVXMergeMethod AlphaMerge,
                         bool EllipticalCopy) {
  // These early returns skip even Dest->Changed.
  if (!Dest || RectWidth < 1 || RectHeight < 1 || IsEmpty() || Dest->IsEmpty()) return;
  // The copy is built before anything is written, and the nested call's Dest is no longer the
  // bitmap it reads, so it takes the normal path.
  if (Dest == this) {
    // Overlapping rows of one bitmap: copy through a snapshot.
    TVXBitmap copy(this);
    copy.CopyToEx(Dest, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, CopyAlpha, AlphaMerge,
                  EllipticalCopy);
    return;
  }

  // Alpha first, over the same (unclipped) rectangle.
  if (CopyAlpha && !IsAlpha() && AlphaChannelOpt() && !Dest->IsAlpha()) {
    TVXBitmap* sa = AlphaChannelChecked();
    Dest->AlphaChannelChecked();
    // This is read before AlphaChannel() below creates a channel on Dest. A newly created channel
    // counts as full, so only an existing one's flag matters.
    const bool hadAlpha = Dest->AlphaChannelOpt() != nullptr;
    TVXBitmap* da = Dest->AlphaChannel();
    const bool bothFull = sa->Full() && (!hadAlpha || da->Full());
    if (AlphaMerge == vxmmReplaceWithSrc)
      sa->CopyToEx(da, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, false, vxmmReplaceWithSrc,
                   EllipticalCopy);
    else
      sa->MergeRectTo(da, SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, AlphaMerge, 1.0,
                      EllipticalCopy);
    // This overrides whatever the nested copy or merge did to the flag. The result is full only if
    // the source alpha was full and the destination channel was full or new.
    da->SetFull(bothFull);
  }

  // Clip to both bitmaps.
  TCopyRect c;
  if (!ClipCopyRect(SrcX, SrcY, DstX, DstY, RectWidth, RectHeight, Width(), Height(),
                    Dest->Width(), Dest->Height(), c)) {
    // The alpha may already have been written even when nothing of the pixels survives clipping.
    Dest->Changed();
    return;
  }
  SrcX = c.sx, SrcY = c.sy, DstX = c.dx, DstY = c.dy;
  const int w = c.w, h = c.h;

  const TVXPixelFormat sf = PixelFormat(), df = Dest->PixelFormat();
  const bool same = sf == df, bitsTo24 = sf == vx1g && df == vx24RGB;
  if (same || bitsTo24) {
    for (int i = 0; i < h; ++i) {
      int off = 0, n = w;
      if (EllipticalCopy) {
        // Row widths follow an ellipse over h+1 steps. Example, h = 4, w = 10: row 0 has t = -1.5,
        // k = 0.64, sqrt 0.8, so n = 8 and off = 1. Row 1 has t = -0.5, k = 0.96, so n = 10 and
        // off = 0. Rows 2 and 3 mirror these.
        const Extended t = i + 1 - (h + 1) / 2.0L;
        const Extended k = 1 - 4 * t * t / ((h + 1.0L) * (h + 1.0L));
        n = Clamp<int>(RoundI(std::sqrt(std::max<Extended>(0, k)) * w), 0, w);
        off = (w - n) / 2;
      }
      const uint8_t* s = ScanLine(SrcY + i);
      uint8_t* d = Dest->ScanLine(DstY + i);
      if (same) {
        CopyPixelRun(s, SrcX + off, d, DstX + off, n, BitCount());
      } else {
        TRGB* q = reinterpret_cast<TRGB*>(d) + DstX + off;
        for (int x = 0; x < n; ++x) {
          const int sx = SrcX + off + x;
          // Pixel sx is bit 7 - (sx & 7) of byte sx >> 3, read most significant bit first. A set
          // bit becomes white and a clear bit black.
          const uint8_t v = (s[sx >> 3] & (0x80 >> (sx & 7))) ? 255 : 0;
          q[x] = TRGB{v, v, v};
        }
      }
    }
    // This can only clear the destination's Full flag; a full source never sets it.
    if (!Full()) Dest->SetFull(false);
    if (sf == vx8p && same) {
      // A palette of length zero leaves black true, so the source palette is copied.
      bool black = true;
      for (int i = 0; i < Dest->PaletteLength() && black; ++i) black = Dest->Palette(i) == TRGB{};
      const bool whole = DstX == 0 && DstY == 0 && w == Dest->Width() && h == Dest->Height();
      // Otherwise the destination keeps its own palette, and the copied indices are read through
      // it.
      if (whole || black) CopyPaletteTo(Dest);
    }
  }
  Dest->Changed();
}

}  // namespace vexilo
