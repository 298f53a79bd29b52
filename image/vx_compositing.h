// Types and free functions of the compositing operations of TVXBitmap (the
// methods themselves are declared with the bitmap and live in
// vx_bitmap_render.cpp, vx_bitmap_merge.cpp, vx_bitmap_copy.cpp,
// vx_bitmap_feather.cpp and vx_bitmap_rotate.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "image/vx_blend.h"
#include "image/vx_resample.h"

namespace vexilo {

class TVXBitmap;
class TVXGDICanvas;

// A column or row lookup table of RenderToTVXBitmap: entry i is the source
// column (row) read by destination column xDst + i (row yDst + i).
// On entry a non-empty Table is used as it stands (the view hands in views of
// its own tables); an empty one is built by the call, into Own, and stays
// there for the caller when FreeTables is false.
struct TVXLookupTable {
  std::span<const int32_t> Table;
  std::vector<int32_t> Own;

  void Clear() {
    Table = {};
    Own.clear();
  }
};

// What the filtered render keeps between the calls of an owner that repaints
// often (the view): the source part it resamples from and the picture it
// resamples into, so that repainting a small area costs no destination-sized
// allocation per call. The owner frees them with the object or by Clear.
class TVXRenderCache {
 public:
  TVXRenderCache();
  ~TVXRenderCache();
  TVXRenderCache(const TVXRenderCache&) = delete;
  TVXRenderCache& operator=(const TVXRenderCache&) = delete;

  void Clear();
  bool Empty() const { return !fPart && !fPicture && !fAlphaPart; }

  // Created on first use.
  TVXBitmap& Part() { return Slot(fPart); }
  TVXBitmap& Picture() { return Slot(fPicture); }
  TVXBitmap& AlphaPart() { return Slot(fAlphaPart); }

 private:
  static TVXBitmap& Slot(std::unique_ptr<TVXBitmap>& b);
  std::unique_ptr<TVXBitmap> fPart, fPicture, fAlphaPart;
};

// Cuts rounded corners out of the alpha of Bitmap (creating the channel when
// absent). The brush makes its round tip with RadiusX = Width div 2 and
// RadiusY = Height div 2.
void RoundAlphaCorners(TVXBitmap* Bitmap, int RadiusX, int RadiusY);

// n points of the cubic Bezier curve p0 (c1, c2) p3 for t = 1/n .. 1, each
// coordinate rounded. Raises "Invalid steps range" for n < 1.
std::vector<TPoint> BezierPoints(TPoint p0, TPoint c1, TPoint c2, TPoint p3, int n);

}  // namespace vexilo
