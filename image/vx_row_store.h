// Where the rows of a bitmap live. For now one block of memory; the bitmap
// reaches it only through its row-address functions, so other kinds of storage
// (temporary files, fragments) can take its place without touching callers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/vx_pixel.h"

namespace vexilo {

class TVXRowStore {
 public:
  // Rows start at the first 64-byte aligned address of a block of Size + 128
  // bytes.
  static constexpr int64_t Alignment = 64;
  static constexpr int64_t Spare = 128;

  TVXRowStore() = default;
  TVXRowStore(const TVXRowStore&) = delete;
  TVXRowStore& operator=(const TVXRowStore&) = delete;

  // A zero-filled block of Size bytes; false (and nothing held) when the
  // memory cannot be had.
  bool Allocate(int64_t Size, TVXMemoryAllocator Allocator);
  // Adopts a caller's block; it is never freed here.
  void Encapsulate(void* Mem, int64_t Size);
  // Frees an owned block, forgets an adopted one.
  void Release();

  uint8_t* Memory() const { return fMemory; }
  void* RealMemory() const { return fEncapsulated ? fMemory : fRealMemory.get(); }
  int64_t Size() const { return fSize; }
  bool Allocated() const { return fMemory != nullptr; }
  bool Encapsulated() const { return fEncapsulated; }

 private:
  struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<void, FreeDeleter> fRealMemory;
  uint8_t* fMemory = nullptr;
  int64_t fSize = 0;
  bool fEncapsulated = false;
};

}  // namespace vexilo
