/*
 * Exercises a temporary pixel buffer that lives either in a file in the configured temp folder or
 * in memory. AllocateFile reserves the space, and Map hands out a window of a given length at a
 * byte offset. UnMap or UnMapAll closes the windows, writing bytes back only from windows opened
 * with write access. CopyFrom and CopyTo move bytes between buffers of either kind. Sizes, offsets
 * and temp folders the buffer cannot serve are rejected by a false result or an EVXException.
 */
#include "image/vx_file_buffer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

#include "base/vx_exception.h"
#include "base/vx_settings.h"
#include "tests/image/temp_folder.h"

namespace vexilo {
namespace {

// Both flags: the window is read in from the buffer when mapped and written back when unmapped.
const TVXDataAccess kReadWrite{vxdRead, vxdWrite};

bool Exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

using test::TempFolder;

TEST(FileBuffer, NamedInTheTempFolderAndGoneWhileOpen) {
  TempFolder dir;
  TVXFileBuffer b;
  ASSERT_TRUE(b.AllocateFile("IMG", true, 4096));
  // The name is the prefix, a hyphen, eight upper-case hex digits and .tmp, inside the folder that
  // TempFolder set up.
  EXPECT_TRUE(std::regex_match(b.FileName(), std::regex(dir.path + "/IMG-[0-9A-F]{8}\\.tmp"))) << b.FileName();
  // Unlinked at once: the descriptor alone keeps the pixels.
  EXPECT_FALSE(b.Named());
  EXPECT_FALSE(Exists(b.FileName()));
  uint8_t* row = b.Map(kReadWrite, 100, 1000);
  std::memset(row, 0x5A, 100);
  b.UnMap(row);
  // The window starts at 999 and is 102 bytes long, so index 1 is byte 1000, the first one
  // written, and index 100 is byte 1099, the last. Indices 0 and 101 lie outside the written run
  // and read as zero.
  const uint8_t* back = b.Map(TVXDataAccess{vxdRead}, 102, 999);
  EXPECT_EQ(back[0], 0);
  EXPECT_EQ(back[1], 0x5A);
  EXPECT_EQ(back[100], 0x5A);
  EXPECT_EQ(back[101], 0);
  b.DeAllocate();
  EXPECT_FALSE(b.IsAllocated());
  EXPECT_EQ(b.MappedCount(), 0);
}

TEST(FileBuffer, WritesBackOnlyWithWriteAccess) {
  // The same rules hold for a file-backed buffer and a memory-backed one.
  for (bool disk : {true, false}) {
    TVXFileBuffer b;
    ASSERT_TRUE(b.AllocateFile("IMG", disk, 64));
    uint8_t* a = b.Map(TVXDataAccess{vxdWrite}, 8, 0);  // not read in: zeros
    uint8_t* r = b.Map(TVXDataAccess{vxdRead}, 8, 8);
    std::memset(a, 1, 8);
    std::memset(r, 2, 8);
    EXPECT_EQ(b.MappedCount(), 2);
    // Only the write-access window reaches the buffer; the 2s written through the read-only window
    // are lost.
    b.UnMapAll();
    const uint8_t* c = b.Map(TVXDataAccess{vxdRead}, 16, 0);
    EXPECT_EQ(c[0], 1) << disk;
    EXPECT_EQ(c[7], 1) << disk;
    EXPECT_EQ(c[8], 0) << disk;  // mapped for reading only: dropped
    b.UnMap(c);

    TVXFileBuffer d;
    ASSERT_TRUE(d.AllocateFile("IMG", !disk, 64));
    const uint8_t pattern[4] = {9, 8, 7, 6};
    b.CopyFrom(pattern, 4, 60);
    // The copy runs between a file and a memory buffer. Byte 0 still holds the earlier 1, and byte
    // 63 is the last pattern byte.
    b.CopyTo(d, 64, 0);
    const uint8_t* e = d.Map(TVXDataAccess{vxdRead}, 64, 0);
    EXPECT_EQ(e[0], 1);
    EXPECT_EQ(e[63], 6);
  }
}

TEST(FileBuffer, RefusesWhatItCannotHold) {
  TVXFileBuffer b;
  // A size of zero or less is refused before any file is made.
  EXPECT_FALSE(b.AllocateFile("IMG", true, 0));
  EXPECT_FALSE(b.AllocateFile("IMG", true, -5));
  {
    TempFolder dir;
    ::chmod(dir.path.c_str(), 0500);
    // A folder that cannot be written (root writes anyway: then the file is made).
    if (::geteuid() != 0) {
      EXPECT_FALSE(b.AllocateFile("IMG", true, 100));
    }
    b.DeAllocate();
  }
  {
    TempFolder dir;
    // A temp path that does not exist makes allocation fail and leaves the buffer unallocated.
    VXGlobalSettings().TempPath = dir.path + "/missing";
    EXPECT_FALSE(b.AllocateFile("IMG", true, 100));
    EXPECT_FALSE(b.IsAllocated());
  }
  ASSERT_TRUE(b.AllocateFile("IMG", true, 100));
  // 95 + 10 runs past the 100-byte end, INT64_MAX overflows the end offset, a negative offset is
  // refused, and CopyFrom at offset 100 starts just past the end.
  EXPECT_THROW(b.Map(kReadWrite, 10, 95), EVXException);
  EXPECT_THROW(b.Map(kReadWrite, INT64_MAX, 1), EVXException);
  EXPECT_THROW(b.Map(kReadWrite, 1, -1), EVXException);
  EXPECT_THROW(b.CopyFrom("x", 1, 100), EVXException);
  // Beyond what the disk holds.
  EXPECT_FALSE(b.AllocateFile("IMG", true, INT64_MAX / 2));
}

}  // namespace
}  // namespace vexilo
