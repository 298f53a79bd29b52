// Failures the library survives but must not hide. A paint or a timer tick
// that throws skips its frame instead of stopping the program; the exception
// is reported here, so an application can print or log it.
#pragma once

#include <functional>
#include <string>

namespace vexilo {

// Where: the operation that gave up (for example "TVexiloView::Paint");
// What: the exception's message.
using TVXDiagnosticsHook = std::function<void(const std::string& Where, const std::string& What)>;

// One hook for the process; an empty one (the default) drops the reports.
// Returns the hook it replaces.
TVXDiagnosticsHook VXSetDiagnosticsHook(TVXDiagnosticsHook Hook);

// Reports the exception being handled; call it inside a catch block. It
// never throws: a failing hook is itself dropped.
void VXReportCurrentException(const char* Where) noexcept;

}  // namespace vexilo
