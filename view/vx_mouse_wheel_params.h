// What the mouse wheel does in a view. The view owns two of these: one for the
// plain wheel, one for the wheel with CTRL held.
#pragma once

#include <cstdint>

namespace vexilo {

enum TVXMouseWheelParamsAction : uint8_t { vxmwNone = 0, vxmwVScroll, vxmwZoom, vxmwNavigate, vxmwZoomView };
enum TVXMouseWheelParamsVariation : uint8_t { vxmwAbsolute = 0, vxmwPercentage };
enum TVXMouseWheelParamsZoomPosition : uint8_t { vxmwCenter = 0, vxmwMouse };

class TVXMouseWheelParams {
 public:
  // Each object remembers the action it was created with as its default.
  explicit TVXMouseWheelParams(TVXMouseWheelParamsAction DefaultAction = vxmwZoom)
      : fAction(DefaultAction), fDefaultAction(DefaultAction) {}

  bool InvertDirection() const { return fInvertDirection; }
  void SetInvertDirection(bool v) { fInvertDirection = v; }
  TVXMouseWheelParamsAction Action() const { return fAction; }
  void SetAction(TVXMouseWheelParamsAction v) { fAction = v; }
  TVXMouseWheelParamsVariation Variation() const { return fVariation; }
  void SetVariation(TVXMouseWheelParamsVariation v) { fVariation = v; }
  int Value() const { return fValue; }
  void SetValue(int v) { fValue = v; }
  TVXMouseWheelParamsZoomPosition ZoomPosition() const { return fZoomPosition; }
  void SetZoomPosition(TVXMouseWheelParamsZoomPosition v) { fZoomPosition = v; }
  TVXMouseWheelParamsAction DefaultAction() const { return fDefaultAction; }
  // A stored layout keeps Action only when it differs from the default.
  bool ActionStored() const { return fAction != fDefaultAction; }

  // Copies all six values, the default action included.
  void Assign(const TVXMouseWheelParams& Source) { *this = Source; }

  friend bool operator==(const TVXMouseWheelParams&, const TVXMouseWheelParams&) = default;

 private:
  bool fInvertDirection = false;
  TVXMouseWheelParamsAction fAction;
  TVXMouseWheelParamsVariation fVariation = vxmwPercentage;
  int fValue = 8;
  TVXMouseWheelParamsZoomPosition fZoomPosition = vxmwCenter;
  TVXMouseWheelParamsAction fDefaultAction;
};

}  // namespace vexilo
