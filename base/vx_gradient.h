// Directions of a two-colour linear gradient: the view's background, the
// brush tip and the drawing canvas share them.
#pragma once

#include <cstdint>

namespace vexilo {

enum TVXGDIPlusGradient : uint8_t {
  gpgNone = 0,
  gpgHorizontal,
  gpgVertical,
  gpgHorzCenter,
  gpgVertCenter,
  gpgDiagonal,
  gpgDiagonal2,
  gpgDiagCenter,
  gpgDiagCenter2,
  gpgLeft,
  gpgRight,
  gpgTop,
  gpgBottom,
  gpgTopLeft,
  gpgTopRight,
  gpgBottomLeft,
  gpgBottomRight,  // 16
};

}  // namespace vexilo
