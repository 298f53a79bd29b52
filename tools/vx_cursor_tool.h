// The common base of the brush-like tools (brush, retouch, clone): a tool that
// paints a stroke overlay under a brush-shaped cursor. Such a tool is cancelled
// whenever the view's mouse modes change.
#pragma once

#include "tools/vx_user_interaction.h"

namespace vexilo {

class TVXCursorToolInteraction : public TVXUserInteraction {
 public:
  explicit TVXCursorToolInteraction(TVexiloView* Parent);
  ~TVXCursorToolInteraction() override;

  // The overlay hook, the slot after the base ones: a tool may apply its effect
  // to a copy of the stroke overlay before it is shown (the retouch tool does).
  // The brush leaves the overlay as it is.
  virtual void ApplyOverlayEffect(TVXBitmap& OverlayCopy);
};

}  // namespace vexilo
