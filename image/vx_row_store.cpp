#include "image/vx_row_store.h"

namespace vexilo {

bool TVXRowStore::Allocate(int64_t Size, TVXMemoryAllocator Allocator) {
  Release();
  if (Size <= 0) return false;
  // Zero-filled whatever the allocator: large requests come zeroed from the
  // system anyway, and small ones never expose stale heap contents.
  void* p = std::calloc(size_t(Size + Spare), 1);
  if (!p) return false;
  fRealMemory.reset(p);
  uintptr_t a = (reinterpret_cast<uintptr_t>(p) + Alignment - 1) & ~uintptr_t(Alignment - 1);
  fMemory = reinterpret_cast<uint8_t*>(a);
  fSize = Size;
  fEncapsulated = false;
  return true;
}

void TVXRowStore::Encapsulate(void* Mem, int64_t Size) {
  Release();
  fMemory = static_cast<uint8_t*>(Mem);
  fSize = Size;
  fEncapsulated = Mem != nullptr;
}

void TVXRowStore::Release() {
  fRealMemory.reset();  // nothing is held for an adopted block
  fMemory = nullptr;
  fSize = 0;
  fEncapsulated = false;
}

}  // namespace vexilo
