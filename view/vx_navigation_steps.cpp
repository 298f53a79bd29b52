/*
 * Computes the amounts of mouse navigation as stateless functions: zoom steps from a table and
 * then rounded hundreds and 250s, wheel zoom and scroll distances from the wheel settings, and
 * single steps of smooth scroll and zoom. Intermediate values are Extended; results return through
 * StoreDouble, Round or Trunc.
 */
#include "view/vx_navigation_steps.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "base/vx_exception.h"
#include "base/vx_math.h"

namespace vexilo {

namespace {

constexpr double kZoomSteps[] = {1, 5, 10, 25, 33, 50, 75, 100, 150};

// (Trunc(v) div unit) * unit for v >= 0, in extended precision so that no
// zoom, however large, overflows an integer on the way.
Extended FloorTo(Extended v, Extended unit) { return std::floor(std::trunc(v) / unit) * unit; }

}  // namespace

double NextZoomStep(bool ZoomIn, double Current, double Ideal) {
  if (std::isnan(Current)) throw EVXException("Invalid zoom value");
  const Extended c = Current;
  Extended r;
  if (ZoomIn) {
    if (c < 150) {
      // Below 150 the last entry, 150, always matches, so find_if never reaches the end: 40 gives
      // 50.
      r = *std::find_if(std::begin(kZoomSteps), std::end(kZoomSteps), [&](double s) { return s > c; });
    } else if (c < 500) {
      // 230 gives 200 + 100 = 300.
      r = FloorTo(c, 100) + 100;
    } else {
      // 600 gives 500 + 250 = 750.
      r = FloorTo(c, 250) + 250;
    }
  } else {
    // 180 gives 150, 120 gives 100; at 1 no entry is smaller and r stays 1.
    if (c <= 200) {
      r = 1;
      for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < c) {
          r = *it;
          break;
        }
    } else if (c <= 500) {
      // The - 1 makes an exact hundred step down a whole hundred: 300 gives FloorTo(299, 100) =
      // 200.
      r = FloorTo(c - 1, 100);
    } else {
      r = FloorTo(c - 1, 250);
    }
  }
  // Never step over the zoom that fits the image.
  const Extended i = Ideal;
  // Current 100, step 150, Ideal 120: 100 < 120 < 150, so the step stops at 120.
  if (i > 0 && i != c && std::trunc(i) != std::trunc(c) && std::trunc(std::min(c, r)) < i &&
      i < std::trunc(std::max(c, r)))
    r = i;
  return StoreDouble(r);
}

double WheelZoom(double Current, const TVXMouseWheelParams& Params, int Direction, int MaxZoom) {
  const Extended c = Current;
  const Extended step = Params.Variation() == vxmwAbsolute
                            ? Extended(Params.Value())
                            : Extended(std::max<int64_t>(Round(c * Params.Value() / 100), 1));
  Extended z = c + step * Direction;
  if (MaxZoom > 0 && z > MaxZoom) z = MaxZoom;
  return StoreDouble(z);
}

int64_t WheelScrollStep(const TVXMouseWheelParams& Params, int AreaLength, double Zoom) {
  if (Params.Variation() == vxmwPercentage)
    return std::max<int64_t>(Round(Extended(AreaLength) * Params.Value() / 100), 1);
  // Absolute: Value 8 at zoom 350 gives 8 * Trunc(3.5) = 24; below 100 the factor is 1.
  return SaturateInt64(Extended(Params.Value()) * Extended(std::max<int64_t>(Trunc(Extended(Zoom) / 100), 1)));
}

bool WheelScrollsHorizontally(bool BothScroll, bool Ctrl, bool Alt, int MaxX, int MaxY) {
  bool horz = BothScroll && Ctrl;
  if (Alt) horz = !horz;
  // With only horizontal travel the wheel scrolls horizontally whatever the keys.
  return horz || (MaxX > 0 && MaxY == 0);
}

int64_t SmoothScrollStep(int64_t Current, int64_t Target, int Divisor) {
  return Round(Extended(Current) - (Extended(Current) - Extended(Target)) / Divisor);
}

int64_t MovingScrollTarget(int Pos, int ClientLength, int MaxView) {
  if (ClientLength <= 0) return 0;
  const int p = std::max(std::min(ClientLength - 1, Pos), 0);
  // ClientLength 100, Pos 50, MaxView 1000: (0.5 - 0.02) * 1.05 * 1000 = 504; Pos 0 gives a
  // negative origin.
  return Trunc((Extended(p) / ClientLength - 0.02L) * 1.05L * MaxView);
}

TVXSmoothZoomStep SmoothZoomStep(double Current, double Target, int Divisor) {
  const Extended b = (Extended(Current) - Extended(Target)) / Divisor;
  // Finished once this step moves by no more than 1 / Divisor.
  return TVXSmoothZoomStep{StoreDouble(Extended(Current) - b), !(std::fabs(b) > 1.0L / Divisor)};
}

}  // namespace vexilo
