// Value types of the view geometry: fit modes, scroll commands, the layers'
// bounding rectangle and the per-bar scroll settings.
#pragma once

#include <cstdint>
#include <functional>

namespace vexilo {

class TVXView;

// Which dimension the automatic fit considers.
enum TVXFitMode : uint8_t { vxfmBoth = 0, vxfmWidth, vxfmHeight };

// What a scroll message (or a caller) asks of DoHorizScroll / DoVertScroll.
enum TVXScrollCommand : uint8_t {
  vxscPosition = 0,
  vxscBottom,
  vxscTop,
  vxscLineDown,
  vxscLineUp,
  vxscPageDown,
  vxscPageUp,
  vxscEndScroll,
};

// Which zoom ChangeZoom / ApplyZoom change.
enum TVXZoomAxes : uint8_t { vxzaBoth = 0, vxzaX, vxzaY };

// A rectangle given by origin and size (the layers' bounding box in bitmap space).
struct TVXRectangle {
  int32_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TVXRectangle&, const TVXRectangle&) = default;
};

// SetViewXY: a coordinate given as this value keeps its current value.
constexpr int32_t VX_KEEP_VIEW = -99887766;

// Scroll settings of one scroll bar.
class TVXScrollBarParams {
 public:
  // -1: one bitmap pixel (at least one zoomed pixel).
  int LineStep() const { return fLineStep; }
  void SetLineStep(int v) { fLineStep = v; }
  // -1: one image area.
  int PageStep() const { return fPageStep; }
  void SetPageStep(int v) { fPageStep = v; }
  // True: the view follows the thumb while it is dragged.
  bool Tracking() const { return fTracking; }
  void SetTracking(bool v) { fTracking = v; }

  void Assign(const TVXScrollBarParams& Source) { *this = Source; }

 private:
  int fLineStep = -1;
  int fPageStep = -1;
  bool fTracking = true;
};

// Raised before a coordinate (Change 0: ViewX, 1: ViewY) or the zoom (2) is
// applied; newValue is what is about to be applied.
using TVXViewChangingEvent = std::function<void(TVXView* Sender, int Change, double newValue)>;
// Raised after a scroll or an automatic fit (0) or a zoom (1).
using TVXViewChangeEvent = std::function<void(TVXView* Sender, int Change)>;

}  // namespace vexilo
