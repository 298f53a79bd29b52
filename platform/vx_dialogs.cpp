#include "platform/vx_dialogs.h"

#include <utility>

namespace vexilo {

namespace {
TVXBrushPropertiesDialog& BrushDialog() {
  static TVXBrushPropertiesDialog dialog;
  return dialog;
}
}  // namespace

void VXSetBrushPropertiesDialog(TVXBrushPropertiesDialog Dialog) { BrushDialog() = std::move(Dialog); }

bool VXShowBrushPropertiesDialog(TVexiloView& View, bool ApplyAll) {
  // A copy: the dialog may replace the hook while it runs.
  const TVXBrushPropertiesDialog dialog = BrushDialog();
  return dialog ? dialog(View, ApplyAll) : false;
}

}  // namespace vexilo
