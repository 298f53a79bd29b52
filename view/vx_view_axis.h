// One axis of the view's geometry: its zoom, scroll position, placement in
// the client area, the source span it shows and its lookup tables. The view
// keeps one for X and one for Y, so each formula is written once.
//
// Formulas are evaluated in extended precision and rounded to double only
// where a value is stored (the zoom ratios, the ratio of CalcSource); every
// conversion to an integer saturates.
#pragma once

#include <cstdint>
#include <vector>

namespace vexilo {

// Where the image sits on an axis when it is smaller than its area: the left
// or top, the centre, the right or bottom.
enum TVXAxisAlign : uint8_t { vxaaStart = 0, vxaaCenter = 1, vxaaEnd = 2 };

class TVXViewAxis {
 public:
  double Zoom = 100;    // percent
  double ZoomD100 = 1;  // Zoom / 100
  double D100Zoom = 1;  // 100 / Zoom
  int View = 0;         // zoomed-space coordinate of the first visible column
  int ZZ = 0;           // length of the whole zoomed image
  int Ext = 0;          // visible extent of the zoomed image
  int Off = 0;          // client position of the first drawn column
  int Sc = 0, ScLen = 0;  // source span in the bitmap
  int R = 0;              // client length the source span is drawn to
  double RScroll = 0;     // zoomed pixels per scroll-bar unit

  // The global tables over the whole zoomed image (zoomed column -> bitmap
  // column; bitmap column -> first zoomed column), and the views into them
  // that a scroll moves without a rebuild.
  std::vector<int32_t> GScr2Bmp, GBmp2Scr;
  int GScr2BmpSize = 0;
  const int32_t* Scr2Bmp = nullptr;
  const int32_t* Bmp2Scr = nullptr;
  int Scr2BmpSize = 0, Bmp2ScrSize = 0;

  // Sets the zoom and its two stored ratios.
  void SetZoom(double z);

  // The zoomed length and visible extent of a layer span of layerLen at
  // layerPos, and where it is drawn in an area of areaLen past the ruler and
  // margin at the start.
  void Place(int layerLen, int layerPos, int areaLen, TVXAxisAlign align, int margin, int rulerStart, int rulerEnd);

  // Zoomed length of layerLen + extra bitmap pixels, in 64 bits.
  int64_t ZoomedLength(int layerLen, int extra) const;

  // The zoomed position at which the bitmap pixel under v starts.
  int Snap(int v) const;

  // The source span and drawn length for the current view: at
  // magnification the drawn length is a whole number of source pixels,
  // possibly one more than fits.
  void CalcSource(int layerLen);

  // Whether the tables were built for other inputs than these.
  bool TablesStale(int layerLen) const;
  // Drops the tables; the transforms take their formulas until a build.
  void ClearTables();
  // Builds the global tables; false (and none) when they would be too large.
  bool BuildTables(int layerLen);
  // Moves the views into the global tables to the current scroll position.
  void PositionTables();

  // Client position past the drawn span (saturated: at a giant zoom one
  // source pixel is drawn wider than any client).
  int DrawnEnd() const;

  // Client coordinate -> bitmap coordinate (not clamped), and back.
  int ToBitmap(int client) const;
  int ToClient(int bitmap) const;

  // The bitmap pixel at the centre of an area of half length `half` keeps its
  // place when the zoom becomes f * 100: the view that does it.
  int64_t ViewKeepingCentre(int rulerStart, int half, int margin, double f) const;

 private:
  // Inputs of the last table build; the sentinels force the first build.
  double fLutZoom = -1.0;
  int fLutR = -1, fLutLayerLen = -1, fLutZZ = -1;
};

}  // namespace vexilo
