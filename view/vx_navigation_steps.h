// The decisions of mouse navigation as plain functions: wheel steps, zoom
// steps and the steps of the smooth scroll and zoom. The view applies them
// (vexilo_view_navigation.cpp); kept apart so each rule can be checked alone.
#pragma once

#include <cstdint>

#include "view/vx_mouse_wheel_params.h"

namespace vexilo {

// The zoom one step in (ZoomIn) or out from Current, in percent: the table
// 1, 5, 10, 25, 33, 50, 75, 100, 150, then hundreds up to 500 and steps of
// 250 above. A step never jumps over Ideal (the zoom that fits the image;
// 0 or less: none). A NaN Current raises EVXException.
double NextZoomStep(bool ZoomIn, double Current, double Ideal);

// The zoom one wheel notch gives: Direction is +1 (zoom in) or -1. The step is
// the settings' Value, absolute or a percentage of Current (at least 1); a
// MaxZoom above 0 caps the result.
double WheelZoom(double Current, const TVXMouseWheelParams& Params, int Direction, int MaxZoom);

// The distance one wheel notch scrolls (before the direction is applied):
// a percentage of the image area's length on that axis (at least 1), or the
// absolute Value times the whole zoom factor (at least 1). Saturates.
int64_t WheelScrollStep(const TVXMouseWheelParams& Params, int AreaLength, double Zoom);

// Whether a scrolling wheel moves the view horizontally. BothScroll: both
// wheel settings scroll; Ctrl, Alt: the keys held (Alt or the invert-wheel
// lock); MaxX, MaxY: the scroll limits (only horizontal travel: horizontal).
bool WheelScrollsHorizontally(bool BothScroll, bool Ctrl, bool Alt, int MaxX, int MaxY);

// One step of a smooth scroll on one axis: a Divisor-th of the way from
// Current to Target, rounded.
int64_t SmoothScrollStep(int64_t Current, int64_t Target, int Divisor);

// The origin the moving scroll aims at for a mouse position Pos in a client
// length of ClientLength, with MaxView of travel: the first 2 % of the
// client maps before the start, and the end is reached before the edge.
int64_t MovingScrollTarget(int Pos, int ClientLength, int MaxView);

// One step of a smooth zoom: the zoom to apply now and whether the zoom is
// close enough (within 1 / Divisor) to be set to Target and end.
struct TVXSmoothZoomStep {
  double Zoom;
  bool Finished;
};
TVXSmoothZoomStep SmoothZoomStep(double Current, double Target, int Divisor);

}  // namespace vexilo
