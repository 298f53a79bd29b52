// The dialogs the view opens for the user. They are widgets of the window
// system, so the core only knows them as hooks: the window system's host
// installs them, and without one (headless) a dialog is simply not shown.
#pragma once

#include <functional>

namespace vexilo {

class TVexiloView;

// Edits the brush settings of View (with ApplyAll those of all its brush-like
// tools); true when the user confirmed.
using TVXBrushPropertiesDialog = std::function<bool(TVexiloView& View, bool ApplyAll)>;

// Installs the brush properties dialog of the process; an empty function
// removes it.
void VXSetBrushPropertiesDialog(TVXBrushPropertiesDialog Dialog);
// Runs the installed dialog; false when none is installed.
bool VXShowBrushPropertiesDialog(TVexiloView& View, bool ApplyAll);

}  // namespace vexilo
