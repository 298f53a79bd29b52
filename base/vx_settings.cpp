/*
 * Accessors of the process-wide settings: the pen count stays at 0 or above whatever the query
 * does, and shortcut ordinals outside the table read scNone and write nothing.
 */
#include "base/vx_settings.h"

#include <algorithm>

namespace vexilo {

int TVXGlobalSettings::PointerDeviceCount() const {
  if (!fPointerDeviceQuery) return 0;
  try {
    // A negative answer is lifted to 0, so callers can use the count as a size.
    return std::max(fPointerDeviceQuery(), 0);
  } catch (...) {
    return 0;  // a failing query means no devices, not an error
  }
}

TShortCut TVXGlobalSettings::GetKeyboardShortcuts(TVXKeyboardShortcut Which) const {
  return Which < VXKeyboardShortcutCount ? fShortcuts[Which] : scNone;
}

void TVXGlobalSettings::SetKeyboardShortcuts(TVXKeyboardShortcut Which, TShortCut Value) {
  if (Which < VXKeyboardShortcutCount) fShortcuts[Which] = Value;
}

TVXGlobalSettings& VXGlobalSettings() {
  // Built on the first call; every later call returns the same object.
  static TVXGlobalSettings settings;
  return settings;
}

}  // namespace vexilo
