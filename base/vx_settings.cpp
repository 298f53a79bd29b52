#include "base/vx_settings.h"

#include <algorithm>

namespace vexilo {

int TVXGlobalSettings::PointerDeviceCount() const {
  if (!fPointerDeviceQuery) return 0;
  try {
    return std::max(fPointerDeviceQuery(), 0);
  } catch (...) {
    return 0;  // a failing query means no devices, not an error
  }
}

TVXGlobalSettings& VXGlobalSettings() {
  static TVXGlobalSettings settings;
  return settings;
}

}  // namespace vexilo
