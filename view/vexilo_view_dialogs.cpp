/*
 * Runs the brush properties dialog on this view, and repaints only when the dialog returns true.
 */
#include "platform/vx_dialogs.h"
#include "view/vexilo_view.h"

namespace vexilo {

bool TVexiloView::BrushShowPropertiesDialog(bool ApplyAll) {
  if (!VXShowBrushPropertiesDialog(*this, ApplyAll)) return false;
  Invalidate();
  return true;
}

}  // namespace vexilo
