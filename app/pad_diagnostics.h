// What the library survives (a paint or timer tick that failed and was
// skipped) is printed on standard error, one line per report, so a failure
// that leaves the window as it was still leaves a trace.
#pragma once

#include <cstdio>
#include <string>

namespace vexilo {

// Installs the process's diagnostics hook, writing to Out.
void InstallPadDiagnostics(std::FILE* Out = stderr);

// The line printed for one report, without the newline.
std::string PadDiagnosticsLine(const std::string& Where, const std::string& What);

}  // namespace vexilo
