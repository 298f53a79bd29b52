// Resampling filters. Kept in base/ because the global settings name one
// (DefaultResampleFilter) and both the image and the view layers use them.
#pragma once

#include <cstdint>

namespace vexilo {

enum TResampleFilter : uint8_t {
  rfNone = 0,
  rfTriangle,
  rfHermite,
  rfBell,
  rfBSpline,
  rfLanczos3,
  rfMitchell,
  rfNearest,
  rfLinear,
  rfFastLinear,
  rfBilinear,
  rfBicubic,
  rfProjectBW,
  rfProjectWB,
  rfWICNearestNeighbor,
  rfWICLinear,
  rfWICCubic,
  rfWICFant,
  rfWICCubicHQ,
};

}  // namespace vexilo
