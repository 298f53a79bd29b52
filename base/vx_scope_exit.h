// Runs a function when a scope is left, however it is left (a return, an
// exception): the restoring half of a temporary change sits next to it.
#pragma once

#include <utility>

namespace vexilo {

template <typename F>
class TVXScopeExit {
 public:
  explicit TVXScopeExit(F f) : fF(std::move(f)) {}
  ~TVXScopeExit() { fF(); }
  TVXScopeExit(const TVXScopeExit&) = delete;
  TVXScopeExit& operator=(const TVXScopeExit&) = delete;

 private:
  F fF;
};

}  // namespace vexilo
