#include "image/vx_gdi_target.h"

#include "image/vx_bitmap.h"

namespace vexilo {

TVXGDITarget VXGDITargetOf(TVXBitmap& Bitmap) {
  TVXGDITarget t;
  const TVXPixelFormat f = Bitmap.PixelFormat();
  // Rows kept on disk, or in fragments, are not evenly spaced in memory:
  // nothing a device could draw into.
  if (Bitmap.IsEmpty() || (f != vx24RGB && f != vx8g) || Bitmap.Location() == vxFile ||
      Bitmap.FragmentsCount() > 0)
    return t;
  t.Bits = Bitmap.ScanLine(0);
  // Rows are evenly spaced whatever the origin; the sign says which way.
  t.Stride = Bitmap.Height() > 1 ? Bitmap.ScanLine(1) - Bitmap.ScanLine(0) : static_cast<ptrdiff_t>(Bitmap.Rowlen());
  t.Width = Bitmap.Width();
  t.Height = Bitmap.Height();
  t.Kind = f == vx24RGB ? gpk24BGR : gpk8Gray;
  return t;
}

}  // namespace vexilo
