#include "platform/vx_cursor_shapes.h"

namespace vexilo {

namespace {
// The views' cursors 1778 .. 1817, in order.
constexpr TVXCursorShapeKind ViewCursors[40] = {
    vxckCross,            // 1778 selection
    vxckZoomIn,           // 1779 zoom in
    vxckZoomOut,          // 1780 zoom out
    vxckOpenHand,         // 1781 scroll (ready)
    vxckClosedHand,       // 1782 drag-scroll starts
    vxckSizeAll,          // 1783 move a layer or selection
    vxckCross,            // 1784 brush, clone and retouch tools
    vxckArrow,            // 1785 the default
    vxckHandPoint,        // 1786 clickable item
    vxckSizeNWSE,         // 1787 grip: top-left / bottom-right
    vxckSizeNESW,         // 1788 grip: top-right / bottom-left
    vxckSizeWE,           // 1789 grip: left / right
    vxckSizeNS,           // 1790 grip: top / bottom
    vxckSelectAdd,        // 1791 selection: add (Shift)
    vxckSelectSubtract,   // 1792 selection: subtract (Alt)
    vxckSelectIntersect,  // 1793 selection: intersect
    vxckSelectExclude,    // 1794 selection: exclude
    vxckRotate,           // 1795 rotate
    vxckPicker,           // 1796 colour picker
    vxckFill,             // 1797 colour fill
    vxckFill,             // 1798 alpha fill
    vxckCross,            // 1799 magic wand
    vxckCross,            // 1800 lasso
    vxckCross,            // 1801 polygon selection
    vxckCross,            // 1802 circle selection
    vxckCross,            // 1803 crop
    vxckCross,            // 1804 measure
    vxckIBeam,            // 1805 text
    vxckSizeAll,          // 1806 moving scroll
    vxckZoomIn,           // 1807 zoom selection
    vxckCross,            // 1808 chroma key
    vxckCross,            // 1809 black / white points
    vxckHandPoint,        // 1810 link
    vxckNo,               // 1811 not allowed
    vxckWait,             // 1812 busy
    vxckCross,            // 1813 transform
    vxckRotate,           // 1814 layer rotation
    vxckSizeAll,          // 1815 layer move
    vxckCross,            // 1816 clone source
    vxckHidden,           // 1817 blank
};
}  // namespace

TVXCursorShapeKind VXCursorShapeKind(TCursor cursor) {
  if (cursor >= 1778 && cursor <= 1817) return ViewCursors[cursor - 1778];
  switch (cursor) {
    case crNone:
      return vxckHidden;
    case crCross:
      return vxckCross;
    case crIBeam:
      return vxckIBeam;
    case crSizeAll:
      return vxckSizeAll;
    case crSizeNESW:
      return vxckSizeNESW;
    case crSizeNS:
      return vxckSizeNS;
    case crSizeNWSE:
      return vxckSizeNWSE;
    case crSizeWE:
      return vxckSizeWE;
    case crUpArrow:
      return vxckUpArrow;
    case crHourGlass:
    case crSQLWait:
      return vxckWait;
    case crDrag:
    case crMultiDrag:
      return vxckDrag;
    case crNoDrop:
      return vxckNoDrop;
    case crHSplit:
      return vxckHSplit;
    case crVSplit:
      return vxckVSplit;
    case crNo:
      return vxckNo;
    case crAppStart:
      return vxckAppStart;
    case crHelp:
      return vxckHelp;
    case crHandPoint:
      return vxckHandPoint;
    default:
      return vxckArrow;  // crDefault, crArrow and unknown numbers
  }
}

}  // namespace vexilo
