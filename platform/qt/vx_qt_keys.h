// Qt keys and modifiers in the vocabulary of the view: Windows virtual-key
// codes and TShiftState.
#pragma once

#include <Qt>

#include <cstdint>

#include "base/vx_types.h"

namespace vexilo {

// The virtual-key code of a Qt key (Qt::Key); keypad keys are told apart by
// Qt::KeypadModifier. Returns 0 for keys that have no virtual-key code.
uint16_t QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift state from keyboard modifiers and pressed mouse buttons.
TShiftState QtShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace vexilo
