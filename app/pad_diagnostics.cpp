/*
 * Formats each library failure report as one "vexilo_pad:" line and installs a hook that writes it
 * to Out, flushed at once.
 */
#include "app/pad_diagnostics.h"

#include "base/vx_diagnostics.h"

namespace vexilo {

std::string PadDiagnosticsLine(const std::string& Where, const std::string& What) {
  return "vexilo_pad: " + Where + " failed and was skipped: " + What;
}

void InstallPadDiagnostics(std::FILE* Out) {
  VXSetDiagnosticsHook([Out](const std::string& Where, const std::string& What) {
    std::fprintf(Out, "%s\n", PadDiagnosticsLine(Where, What).c_str());
    std::fflush(Out);
  });
}

}  // namespace vexilo
