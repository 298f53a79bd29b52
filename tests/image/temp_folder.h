// TempPath pointed at a fresh folder of the test's own for its lifetime.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/vx_settings.h"

namespace vexilo::test {

struct TempFolder {
  std::string path;
  std::string saved = VXGlobalSettings().TempPath;
  TempFolder() {
    char tmpl[] = "/tmp/vxtestXXXXXX";
    path = ::mkdtemp(tmpl);
    VXGlobalSettings().TempPath = path;
  }
  ~TempFolder() {
    ::chmod(path.c_str(), 0700);
    ::rmdir(path.c_str());
    VXGlobalSettings().TempPath = saved;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // Files in the folder.
  int Entries() const {
    int n = 0;
    DIR* d = ::opendir(path.c_str());
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
  }
};

// Descriptors the process holds open (snapshot files among them).
inline int OpenFiles() {
  int n = 0;
  DIR* d = ::opendir("/proc/self/fd");
  while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
  ::closedir(d);
  return n;
}

}  // namespace vexilo::test
