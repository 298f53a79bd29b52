#include "base/vx_settings.h"

namespace vexilo {

TVXGlobalSettings& VXGlobalSettings() {
  static TVXGlobalSettings settings;
  return settings;
}

}  // namespace vexilo
