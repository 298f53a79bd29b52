// The two layer interactions every view has from its construction on.
#pragma once

#include "tools/vx_user_interaction.h"

namespace vexilo {

// Creating a layer by dragging its rectangle.
class TVXLayerCreateInteraction : public TVXUserInteraction {
 public:
  using TVXUserInteraction::TVXUserInteraction;
};

// Creating and editing line, polyline and angle layers point by point.
class TVXLayerPointsInteraction : public TVXUserInteraction {
 public:
  using TVXUserInteraction::TVXUserInteraction;
};

}  // namespace vexilo
