// TVXFileBuffer: the page store of an image kept on disk. Its rows live in a
// temporary file and are paged into memory a row at a time: Map reads a row
// into a buffer of its own (when asked to read), UnMap writes it back (when
// asked to write) and frees it. Whole rows move with one pread / pwrite each.
//
// The file is named <TempPath or the system temporary folder>/<descriptor>-
// <8 upper-case hex digits>.tmp. On Linux it is unlinked as soon as it is
// open: the descriptor keeps it, and a crash or a kill leaves nothing behind.
// Where the folder refuses that, the file is deleted when it is released.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/vx_pixel.h"

namespace vexilo {

class TVXFileBuffer {
 public:
  TVXFileBuffer() = default;
  ~TVXFileBuffer();
  TVXFileBuffer(const TVXFileBuffer&) = delete;
  TVXFileBuffer& operator=(const TVXFileBuffer&) = delete;

  // Releases a previous file, then creates one of Size bytes (zeros). False
  // when the folder cannot be written, the disk cannot hold Size bytes or
  // Size is not positive; nothing is held then. UseDisk false keeps the
  // bytes in memory instead (the same paging, for tests and small stores).
  bool AllocateFile(const std::string& Descriptor, bool UseDisk, int64_t Size);
  // Unmaps everything (writing rows back) and closes, so deleting, the file.
  void DeAllocate();
  bool IsAllocated() const { return fFd >= 0 || fUseMemory; }
  // Grows or shrinks the file, keeping what fits.
  bool ReAllocateFile(int64_t NewSize);
  int64_t Size() const { return fSize; }
  // The name the file was created under (it may already be unlinked).
  const std::string& FileName() const { return fFileName; }
  // The file is still reachable by its name (it could not be unlinked early).
  bool Named() const { return fNamed; }

  // A buffer of Size bytes for the bytes at Position; with vxdRead in
  // DataAccess they are read in (else the buffer holds zeros). The range is
  // clipped to the file; reading or writing errors raise EVXException.
  uint8_t* Map(TVXDataAccess DataAccess, int64_t Size, int64_t Position);
  // Writes the buffer back (with vxdWrite) and frees it; an unknown buffer is
  // ignored.
  void UnMap(const uint8_t* Buffer);
  // Unmaps every mapping, newest first.
  void UnMapAll();
  int MappedCount() const { return int(fMaps.size()); }

  // Copies Size bytes at Position into Dest at the same position, in 1 MiB
  // chunks, after unmapping everything in both.
  void CopyTo(TVXFileBuffer& Dest, int64_t Size, int64_t Position);
  // Writes Size bytes of Memory at Position.
  void CopyFrom(const void* Memory, int64_t Size, int64_t Position);

 private:
  struct TMapping {
    int64_t Position, Size;
    std::unique_ptr<uint8_t[]> Buffer;
    TVXDataAccess Access;
  };
  void ReadAt(uint8_t* Dst, int64_t Size, int64_t Position);
  void WriteAt(const uint8_t* Src, int64_t Size, int64_t Position);

  int fFd = -1;
  bool fUseMemory = false;
  std::vector<uint8_t> fMemory;
  bool fNamed = false;
  std::string fFileName;
  int64_t fSize = 0;
  std::vector<TMapping> fMaps;
};

// The folder temporary files go to: the global TempPath, else $TMPDIR, else /tmp.
std::string VXTempFolder();

}  // namespace vexilo
