// Keyboard shortcuts in the encoding programs store them in: the virtual-key
// code in the low byte, plus 0x2000 for SHIFT, 0x4000 for CTRL and 0x8000 for
// ALT (Ctrl+Z is 16474). The process-wide table of the shortcuts the views act
// on lives in the global settings object.
#pragma once

#include <cstdint>

#include "base/vx_types.h"

namespace vexilo {

using TShortCut = uint16_t;

constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

// The shortcut of a key press: the key and the SHIFT, CTRL and ALT state.
// Keys beyond one byte have no shortcut (scNone).
constexpr TShortCut ShortCutOf(uint16_t Key, TShiftState Shift) {
  if (Key == 0 || Key > 0xFF) return scNone;
  TShortCut s = Key;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

// The actions a view takes from the keyboard.
enum TVXKeyboardShortcut : uint8_t {
  vxksUndo,
  vxksRedo,
  vxksZoomIn,
  vxksZoomOut,
  vxksResetZoom,
  // A second key for redo: Linux desktops redo with Ctrl+Shift+Z, while
  // programs that store shortcuts expect Ctrl+Y under vxksRedo. Added last so
  // the stored ordinals keep their meaning.
  vxksRedoAlt,
};
constexpr int VXKeyboardShortcutCount = vxksRedoAlt + 1;

// The defaults: Ctrl+Z, Ctrl+Y, CTRL with the plus key, CTRL with the minus
// key (the keys beside the zero of the main keyboard), Ctrl+0 and
// Ctrl+Shift+Z.
constexpr TShortCut VXDefaultShortcuts[VXKeyboardShortcutCount] = {
    scCtrl | 'Z', scCtrl | 'Y', scCtrl | 0xBB, scCtrl | 0xBD, scCtrl | '0', scCtrl | scShift | 'Z',
};

}  // namespace vexilo
