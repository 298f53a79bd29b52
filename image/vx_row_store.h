// Where the rows of a bitmap live in memory: one 64-byte aligned block, or,
// when no block of the whole size can be had, several zero-filled fragments
// of at least 10 MiB. Each block remembers whether it came from the run-time
// heap or straight from the system, and goes back there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/vx_pixel.h"

namespace vexilo {

// One block of memory from an allocator; frees itself where it came from.
class TVXMemoryBlock {
 public:
  TVXMemoryBlock() = default;
  ~TVXMemoryBlock() { Free(); }
  TVXMemoryBlock(TVXMemoryBlock&& o) noexcept { *this = static_cast<TVXMemoryBlock&&>(o); }
  TVXMemoryBlock& operator=(TVXMemoryBlock&& o) noexcept;
  TVXMemoryBlock(const TVXMemoryBlock&) = delete;
  TVXMemoryBlock& operator=(const TVXMemoryBlock&) = delete;

  // A zero-filled block of Size bytes by the allocator's rule: vxmaSystem
  // asks the system, vxmaVCL the run-time heap, vxmaAuto the system from
  // 1 MiB on and the heap below (the system when the heap fails). False, and
  // nothing held, when the memory cannot be had.
  bool Allocate(size_t Size, TVXMemoryAllocator Allocator);
  void Free();
  uint8_t* Data() const { return fData; }
  bool FromSystem() const { return fFromSystem; }

 private:
  uint8_t* fData = nullptr;
  size_t fSize = 0;
  bool fFromSystem = false;
};

class TVXRowStore {
 public:
  // Rows start at the first 64-byte aligned address of a block of Size + 128
  // bytes.
  static constexpr int64_t Alignment = 64;
  static constexpr int64_t Spare = 128;
  // Smallest fragment worth having: below it, more fragments are not tried.
  static constexpr int64_t MinFragmentSize = 10485760;
  // Requests from this size on go to the system under vxmaAuto.
  static constexpr size_t SystemThreshold = 1048576;

  TVXRowStore() = default;
  TVXRowStore(const TVXRowStore&) = delete;
  TVXRowStore& operator=(const TVXRowStore&) = delete;

  // One zero-filled block of Size bytes; false (and nothing held) when the
  // memory cannot be had, or when Size is above the largest block the
  // settings allow (MaxMemoryBlock).
  bool Allocate(int64_t Size, TVXMemoryAllocator Allocator);
  // Height rows of RowLen bytes in zero-filled system blocks of whole rows:
  // 4 fragments first, twice as many each time one cannot be had, never
  // fragments below MinFragmentSize once more than 4 are asked for. False,
  // and nothing held, when that gives up.
  bool AllocateFragments(int64_t RowLen, int Height);
  // Adopts a caller's block; it is never freed here.
  void Encapsulate(void* Mem, int64_t Size);
  // Frees what is owned, forgets an adopted block.
  void Release();

  // The aligned start of the one block; nullptr when fragmented or empty.
  uint8_t* Memory() const { return fMemory; }
  void* RealMemory() const { return fEncapsulated ? fMemory : fBlock.Data(); }
  int64_t Size() const { return fSize; }
  bool Allocated() const { return fMemory != nullptr || !fFragments.empty(); }
  bool Encapsulated() const { return fEncapsulated; }
  bool BlockFromSystem() const { return fBlock.FromSystem(); }

  int FragmentsCount() const { return int(fFragments.size()); }
  int RowsPerFragment() const { return fRowsPerFragment; }
  // Stored row r of a fragmented image (r counted as the rows lie, top row of
  // the first fragment = 0).
  uint8_t* FragmentRow(int64_t r) const {
    return fFragments[size_t(r / fRowsPerFragment)].Data() + (r % fRowsPerFragment) * fRowLen;
  }

 private:
  TVXMemoryBlock fBlock;
  uint8_t* fMemory = nullptr;
  int64_t fSize = 0;
  bool fEncapsulated = false;
  std::vector<TVXMemoryBlock> fFragments;
  int fRowsPerFragment = 0;
  int64_t fRowLen = 0;
};

}  // namespace vexilo
