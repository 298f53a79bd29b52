// A fresh folder of the test's own under the system temporary folder,
// removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace vexilo::test {

struct ScratchFolder {
  std::filesystem::path path;
  // Name starts the folder's name; a unique suffix keeps parallel runs apart.
  explicit ScratchFolder(const char* Name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(Name) + "-XXXXXX")).string();
    path = ::mkdtemp(tmpl.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // The path of a file in the folder.
  std::string operator/(const char* File) const { return (path / File).string(); }
};

}  // namespace vexilo::test
