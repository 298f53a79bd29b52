// The library's one exception type: an English message, nothing else.
#pragma once

#include <stdexcept>
#include <string>

namespace vexilo {

class EVXException : public std::runtime_error {
 public:
  explicit EVXException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vexilo
