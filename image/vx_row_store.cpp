#include "image/vx_row_store.h"

#include <sys/mman.h>

#include <utility>

#include "base/vx_settings.h"

namespace vexilo {

namespace {

// The system's zero-filled pages: large blocks go back to the system the
// moment they are freed, instead of staying in the heap.
void* SystemBlock(size_t Size) {
  void* p = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// Whether one block of Size bytes may be asked for at all.
bool BlockAllowed(int64_t Size) {
  const int64_t cap = VXGlobalSettings().MaxMemoryBlock;
  return Size > 0 && (cap < 0 || Size <= cap);
}

}  // namespace

TVXMemoryBlock& TVXMemoryBlock::operator=(TVXMemoryBlock&& o) noexcept {
  if (this != &o) {
    Free();
    fData = std::exchange(o.fData, nullptr);
    fSize = std::exchange(o.fSize, 0);
    fFromSystem = std::exchange(o.fFromSystem, false);
  }
  return *this;
}

bool TVXMemoryBlock::Allocate(size_t Size, TVXMemoryAllocator Allocator) {
  Free();
  if (Size == 0) return false;
  bool system = Allocator == vxmaSystem || (Allocator == vxmaAuto && Size >= TVXRowStore::SystemThreshold);
  void* p = nullptr;
  if (!system) {
    // Zero-filled even from the heap: a new image never shows what an
    // earlier one left there.
    p = std::calloc(Size, 1);
    if (!p && Allocator == vxmaAuto) system = true;
  }
  if (system) p = SystemBlock(Size);
  if (!p) return false;
  fData = static_cast<uint8_t*>(p);
  fSize = Size;
  fFromSystem = system;
  return true;
}

void TVXMemoryBlock::Free() {
  if (!fData) return;
  if (fFromSystem)
    munmap(fData, fSize);
  else
    std::free(fData);
  fData = nullptr;
  fSize = 0;
  fFromSystem = false;
}

bool TVXRowStore::Allocate(int64_t Size, TVXMemoryAllocator Allocator) {
  Release();
  if (Size <= 0 || !BlockAllowed(Size + Spare)) return false;
  if (!fBlock.Allocate(size_t(Size + Spare), Allocator)) return false;
  uintptr_t a = (reinterpret_cast<uintptr_t>(fBlock.Data()) + Alignment - 1) & ~uintptr_t(Alignment - 1);
  fMemory = reinterpret_cast<uint8_t*>(a);
  fSize = Size;
  return true;
}

bool TVXRowStore::AllocateFragments(int64_t RowLen, int Height) {
  Release();
  if (RowLen <= 0 || Height <= 0) return false;
  // Four fragments first; then twice as many while that is fewer than rows.
  for (int64_t n = 4; n == 4 || n < Height; n *= 2) {
    const int64_t rows = (Height + n - 1) / n;
    const int64_t bytes = RowLen * rows;
    if (bytes < MinFragmentSize && n > 4) break;
    if (!BlockAllowed(bytes)) continue;
    const int64_t count = (Height + rows - 1) / rows;
    std::vector<TVXMemoryBlock> got(static_cast<size_t>(count));
    bool all = true;
    for (TVXMemoryBlock& b : got)
      if (!b.Allocate(size_t(bytes), vxmaSystem)) {
        all = false;
        break;
      }
    if (!all) continue;  // the blocks had so far are freed with got
    fFragments = std::move(got);
    fRowsPerFragment = int(rows);
    fRowLen = RowLen;
    fSize = RowLen * Height;
    return true;
  }
  return false;
}

void TVXRowStore::Encapsulate(void* Mem, int64_t Size) {
  Release();
  fMemory = static_cast<uint8_t*>(Mem);
  fSize = Size;
  fEncapsulated = Mem != nullptr;
}

void TVXRowStore::Release() {
  fBlock.Free();  // nothing is held for an adopted block
  fFragments.clear();
  fRowsPerFragment = 0;
  fRowLen = 0;
  fMemory = nullptr;
  fSize = 0;
  fEncapsulated = false;
}

}  // namespace vexilo
