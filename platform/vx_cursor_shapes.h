// Cursor numbers to cursor shapes: the one table a host uses to show a TCursor.
//
// The standard cursors (crDefault, crArrow, crCross, ...) and the views' own
// 40 cursors (1778 to 1817; 1785 is the views' default, 1782 is shown while a
// drag-scroll starts, 1791 to 1794 are the selection modifiers) map to a small
// set of shape kinds that every toolkit can show.
#pragma once

#include <cstdint>

#include "base/vx_types.h"

namespace vexilo {

enum TVXCursorShapeKind : uint8_t {
  vxckArrow = 0,
  vxckHidden,       // no cursor (-1)
  vxckCross,        // precision cross (drawing, picking)
  vxckIBeam,
  vxckSizeAll,      // move
  vxckSizeNESW,
  vxckSizeNS,
  vxckSizeNWSE,
  vxckSizeWE,
  vxckUpArrow,
  vxckWait,
  vxckDrag,
  vxckNoDrop,
  vxckHSplit,
  vxckVSplit,
  vxckNo,
  vxckAppStart,     // arrow with a busy sign
  vxckHelp,
  vxckHandPoint,
  vxckOpenHand,     // ready to drag-scroll
  vxckClosedHand,   // drag-scrolling
  vxckZoomIn,
  vxckZoomOut,
  vxckSelectAdd,
  vxckSelectSubtract,
  vxckSelectIntersect,
  vxckSelectExclude,
  vxckRotate,
  vxckPicker,       // colour picker
  vxckFill,         // colour or alpha fill
};
constexpr int VXCursorShapeKindCount = vxckFill + 1;

// The shape of a cursor number; unknown numbers show the arrow.
TVXCursorShapeKind VXCursorShapeKind(TCursor cursor);

}  // namespace vexilo
