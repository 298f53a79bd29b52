// TVXBitmap::RenderToCanvasWithAlpha: compositing onto a GDI-style canvas
// through a 24-bit copy of the canvas area.
#include "image/vx_bitmap.h"
#include "gdi/vx_gdi_canvas.h"
#include "image/vx_bitmap_internal.h"
#include "image/vx_gdi_target.h"

namespace vexilo {

void TVXBitmap::RenderToCanvasWithAlpha(TVXGDICanvas* Dest, int xDst, int yDst, int dxDst,
                                        int dyDst, int xSrc, int ySrc, int dxSrc, int dySrc,
                                        int Transparency, TResampleFilter Filter,
                                        TVXRenderOperation RenderOperation, double Opacity) {
  if (!Dest || !Dest->Target().Valid() || dxDst <= 0 || dyDst <= 0 || dxSrc <= 0 || dySrc <= 0)
    return;
  // The area as a bottom-up 24-bit bitmap, like a device-independent bitmap;
  // one no memory holds is refused rather than skipped without a word.
  VXCheckImageSize(dxDst, dyDst, vx24RGB, 32, false);
  TVXBitmap area(dxDst, dyDst, vx24RGB);
  if (area.IsEmpty()) throw EVXException("Out of memory");
  const TVXGDITarget t = VXGDITargetOf(area);
  TVXGDICanvas(t).CopyFrom(0, 0, dxDst, dyDst, Dest->Target(), xDst, yDst);
  RenderToTVXBitmapEx(&area, 0, 0, dxDst, dyDst, xSrc, ySrc, dxSrc, dySrc, true, Transparency,
                      Filter, RenderOperation, Opacity);
  Dest->CopyFrom(xDst, yDst, dxDst, dyDst, t, 0, 0);
}

}  // namespace vexilo
