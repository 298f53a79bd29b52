#include "base/vx_diagnostics.h"

#include <exception>
#include <mutex>
#include <utility>

namespace vexilo {

namespace {

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}

TVXDiagnosticsHook& Hook() {
  static TVXDiagnosticsHook hook;
  return hook;
}

std::string CurrentExceptionText() {
  const std::exception_ptr e = std::current_exception();
  if (!e) return "no exception";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

}  // namespace

TVXDiagnosticsHook VXSetDiagnosticsHook(TVXDiagnosticsHook NewHook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  return std::exchange(Hook(), std::move(NewHook));
}

void VXReportCurrentException(const char* Where) noexcept {
  try {
    TVXDiagnosticsHook hook;
    {
      // A copy, so that the hook may replace itself while it runs.
      std::lock_guard<std::mutex> lock(HookMutex());
      hook = Hook();
    }
    if (hook) hook(Where != nullptr ? Where : "", CurrentExceptionText());
  } catch (...) {
    // The report is all a caller that swallows a failure can do; it must
    // not turn into a second failure.
  }
}

}  // namespace vexilo
