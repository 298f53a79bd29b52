/*
 * Backs an image's pixel data with either a zeroed memory vector or an unlinked temporary file,
 * chosen at allocation. Map copies a byte range into a private heap buffer, filled from the
 * backing for read access and zeroed otherwise; UnMap writes it back only for write access.
 * Reallocating, copying and deallocating first unmap every open buffer, so pending writes reach
 * the backing before it changes, and pointers from Map are stale afterwards.
 */
#include "image/vx_file_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "base/vx_exception.h"
#include "base/vx_settings.h"

namespace vexilo {

// The TempPath setting wins, then a non-empty TMPDIR, then /tmp; a slash is appended when missing,
// so "/var/tmp" becomes "/var/tmp/" and file names can be joined directly.
std::string VXTempFolder() {
  std::string dir = VXGlobalSettings().TempPath;
  if (dir.empty()) {
    const char* env = std::getenv("TMPDIR");
    dir = env && *env ? env : "/tmp";
  }
  if (dir.back() != '/') dir += '/';
  return dir;
}

TVXFileBuffer::~TVXFileBuffer() {
  try {
    DeAllocate();
  } catch (...) {
    // A row that cannot be written back any more is lost with the image.
  }
}

// Any previous storage is released first, even when the new allocation then fails.
bool TVXFileBuffer::AllocateFile(const std::string& Descriptor, bool UseDisk, int64_t Size) {
  DeAllocate();
  if (Size <= 0) return false;
  if (!UseDisk) {
    try {
      fMemory.assign(size_t(Size), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    fUseMemory = true;
    fSize = Size;
    return true;
  }
  const std::string dir = VXTempFolder();
  std::random_device rd;
  std::mt19937 gen(rd());
  std::uniform_int_distribution<int32_t> number(0, 2147483646);
  // O_EXCL makes an existing name fail with EEXIST instead of opening that file; up to 64 random
  // names are tried, and any other open error fails at once.
  for (int attempt = 0; attempt < 64 && fFd < 0; ++attempt) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", unsigned(number(gen)));
    const std::string name = dir + Descriptor + "-" + hex + ".tmp";
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // draw another number
      return false;
    }
    fFd = fd;
    fFileName = name;
  }
  if (fFd < 0) return false;
  // The descriptor keeps the file; without a name nothing survives a crash.
  fNamed = ::unlink(fFileName.c_str()) != 0;
  if (::ftruncate(fFd, off_t(Size)) != 0) {
    DeAllocate();
    return false;
  }
  // Claim the blocks now, so that a full disk fails here and not in the
  // middle of painting; a file system that cannot reserve keeps the sparse file.
  const int r = ::posix_fallocate(fFd, 0, off_t(Size));
  if (r == ENOSPC || r == EFBIG) {
    DeAllocate();
    return false;
  }
  fSize = Size;
  return true;
}

void TVXFileBuffer::DeAllocate() {
  UnMapAll();
  if (fFd >= 0) {
    ::close(fFd);
    if (fNamed) ::unlink(fFileName.c_str());
  }
  fFd = -1;
  fNamed = false;
  fUseMemory = false;
  // Swapping with an empty vector also frees the capacity, which clear would keep.
  std::vector<uint8_t>().swap(fMemory);
  fSize = 0;
}

// Content up to the smaller size is kept; growth reads back as zeros, both for the vector and for
// a file extended by ftruncate.
bool TVXFileBuffer::ReAllocateFile(int64_t NewSize) {
  if (!IsAllocated() || NewSize <= 0) return false;
  UnMapAll();
  if (fUseMemory) {
    try {
      fMemory.resize(size_t(NewSize), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  } else if (::ftruncate(fFd, off_t(NewSize)) != 0) {
    return false;
  }
  fSize = NewSize;
  return true;
}

void TVXFileBuffer::ReadAt(uint8_t* Dst, int64_t Size, int64_t Position) {
  if (fUseMemory) {
    std::memcpy(Dst, fMemory.data() + Position, size_t(Size));
    return;
  }
  // pread may return fewer bytes than asked, so the loop continues from where it stopped; EINTR
  // retries, while end of file or any other error raises.
  while (Size > 0) {
    const ssize_t n = ::pread(fFd, Dst, size_t(Size), off_t(Position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EVXException("Cannot read the image file " + fFileName);
    Dst += n, Size -= n, Position += n;
  }
}

void TVXFileBuffer::WriteAt(const uint8_t* Src, int64_t Size, int64_t Position) {
  if (fUseMemory) {
    std::memcpy(fMemory.data() + Position, Src, size_t(Size));
    return;
  }
  while (Size > 0) {
    const ssize_t n = ::pwrite(fFd, Src, size_t(Size), off_t(Position));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EVXException("Cannot write the image file " + fFileName);
    Src += n, Size -= n, Position += n;
  }
}

// Size > fSize - Position avoids overflowing Position + Size: with fSize 100, Position 90 and Size
// 20 is refused because only 10 bytes remain.
uint8_t* TVXFileBuffer::Map(TVXDataAccess DataAccess, int64_t Size, int64_t Position) {
  if (!IsAllocated() || Size <= 0 || Position < 0 || Position > fSize || Size > fSize - Position)
    throw EVXException("Row outside the image file");
  TMapping m{Position, Size, std::make_unique_for_overwrite<uint8_t[]>(size_t(Size)), DataAccess};
  if (DataAccess.Contains(vxdRead))
    ReadAt(m.Buffer.get(), Size, Position);
  else
    std::memset(m.Buffer.get(), 0, size_t(Size));  // never stale heap bytes
  uint8_t* p = m.Buffer.get();
  fMaps.push_back(std::move(m));
  return p;
}

// The newest mapping is searched first; a pointer not found is ignored.
void TVXFileBuffer::UnMap(const uint8_t* Buffer) {
  for (size_t i = fMaps.size(); i-- > 0;) {
    if (fMaps[i].Buffer.get() != Buffer) continue;
    TMapping m = std::move(fMaps[i]);
    fMaps.erase(fMaps.begin() + ptrdiff_t(i));
    if (m.Access.Contains(vxdWrite)) WriteAt(m.Buffer.get(), m.Size, m.Position);
    return;
  }
}

// Taking the last entry lets each UnMap match on its first comparison.
void TVXFileBuffer::UnMapAll() {
  while (!fMaps.empty()) UnMap(fMaps.back().Buffer.get());
}

void TVXFileBuffer::CopyTo(TVXFileBuffer& Dest, int64_t Size, int64_t Position) {
  UnMapAll();
  Dest.UnMapAll();
  if (Size <= 0 || Position < 0 || Position > fSize || Position > Dest.fSize) return;
  // Size is clipped to what both buffers hold past Position: Size 5 MiB, source 3 MiB, destination
  // 4 MiB and Position 1 MiB copy 2 MiB, as two 1 MiB chunks.
  Size = std::min({Size, fSize - Position, Dest.fSize - Position});
  constexpr int64_t kChunk = 1048576;
  std::vector<uint8_t> chunk(size_t(std::min(Size, kChunk)));
  for (int64_t done = 0; done < Size;) {
    const int64_t n = std::min(kChunk, Size - done);
    ReadAt(chunk.data(), n, Position + done);
    Dest.WriteAt(chunk.data(), n, Position + done);
    done += n;
  }
}

// Bounds follow Map's rule; the bytes go straight to the backing without unmapping open buffers.
void TVXFileBuffer::CopyFrom(const void* Memory, int64_t Size, int64_t Position) {
  if (!Memory || Size <= 0 || Position < 0 || Position > fSize || Size > fSize - Position)
    throw EVXException("Row outside the image file");
  WriteAt(static_cast<const uint8_t*>(Memory), Size, Position);
}

}  // namespace vexilo
