// The dialogs the view opens for the user. They are widgets of the window
// system, so the core only knows them as hooks: the window system's host
// installs them, and without one (headless) a dialog is simply not shown.
#pragma once

#include <cstdint>
#include <functional>

namespace vexilo {

class TVexiloView;
class TVXView;

// The dialogs a view opens.
enum TVXDialogType : uint8_t { vxfBrushProperties = 0 };

// Raised before a dialog is shown, so that the program can adjust it. Form is
// the window system's dialog (a QDialog* under the Qt host).
using TVXShowDialogEvent = std::function<void(TVXView* Sender, TVXDialogType DlgType, void* Form)>;

// Edits the brush settings of View (with ApplyAll those of all its brush-like
// tools); true when the user confirmed.
using TVXBrushPropertiesDialog = std::function<bool(TVexiloView& View, bool ApplyAll)>;

// Installs the brush properties dialog of the process; an empty function
// removes it.
void VXSetBrushPropertiesDialog(TVXBrushPropertiesDialog Dialog);
// Runs the installed dialog; false when none is installed.
bool VXShowBrushPropertiesDialog(TVexiloView& View, bool ApplyAll);

}  // namespace vexilo
