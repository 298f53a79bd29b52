// Records the library's diagnostics reports while it lives, then puts the
// previous hook back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/vx_diagnostics.h"

namespace vexilo::testing {

struct TDiagnosticsRecorder {
  std::vector<std::pair<std::string, std::string>> seen;  // (where, what)
  TVXDiagnosticsHook previous = VXSetDiagnosticsHook(
      [this](const std::string& where, const std::string& what) { seen.emplace_back(where, what); });
  ~TDiagnosticsRecorder() { VXSetDiagnosticsHook(std::move(previous)); }
};

}  // namespace vexilo::testing
