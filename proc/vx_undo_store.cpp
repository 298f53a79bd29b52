/*
 * Keeps undo snapshots in a vector of entries, each owning its snapshot beside its record, so an
 * index is just a position in that vector. Every accessor and setter checks InRange first, so a
 * bad index gives the fallback value (empty caption, vxuUnknown, 0, -1 or nullptr) and never
 * touches the vector. Removing an entry shifts each later entry down by one, so indexes held by
 * callers change after ClearAt or TakeAt.
 */
#include "proc/vx_undo_store.h"

#include "image/vx_bitmap.h"

namespace vexilo {

TVXUndoObject::TVXUndoObject() = default;
// Defined here, where vx_bitmap.h makes TVXBitmap a complete type, because destroying the
// std::unique_ptr<TVXBitmap> member needs it and the header only declares the class.
TVXUndoObject::~TVXUndoObject() = default;

TVXUndoStore::TVXUndoStore() = default;
TVXUndoStore::~TVXUndoStore() = default;

void TVXUndoStore::ClearAt(int idx) {
  // The snapshot is freed with its entry; in a list of three, ClearAt(0) turns the former entries
  // 1 and 2 into 0 and 1.
  if (InRange(idx)) fEntries.erase(fEntries.begin() + idx);
}

std::unique_ptr<TVXUndoObject> TVXUndoStore::TakeAt(int idx) {
  if (!InRange(idx)) return nullptr;
  // The snapshot is moved out before erase, so destroying the entry frees nothing and the caller
  // becomes its only owner.
  std::unique_ptr<TVXUndoObject> obj = std::move(fEntries[size_t(idx)].Obj);
  fEntries.erase(fEntries.begin() + idx);
  return obj;
}

int TVXUndoStore::Add(std::unique_ptr<TVXUndoObject> Obj, TVXUndoSource Source, int Operation, int MViewIndex) {
  TVXUndoStoreInfo info;
  info.Source = Source;
  info.Operation = Operation;
  info.MViewIndex = MViewIndex;
  return Add(std::move(Obj), info);
}

int TVXUndoStore::Add(std::unique_ptr<TVXUndoObject> Obj, const TVXUndoStoreInfo& Info) {
  fEntries.push_back(TEntry{std::move(Obj), Info});
  // push_back puts the entry last, so its index is the new size minus one: 0 for the first entry
  // of an empty list.
  return Count() - 1;
}

bool TVXUndoStore::GetInfo(int Idx, TVXUndoSource& UndoSource, int& UndoOperation, std::string& UndoCaption,
                           int& UndoIndex) const {
  const TVXUndoStoreInfo* info = Info(Idx);
  if (!info) {
    UndoSource = vxuUnknown;
    UndoOperation = 0;
    UndoCaption.clear();
    UndoIndex = -1;
    return false;
  }
  UndoSource = info->Source;
  UndoOperation = info->Operation;
  UndoCaption = info->Caption;
  // A multi-image view tells its images apart; otherwise the layer does.
  UndoIndex = info->MViewIndex >= 0 ? info->MViewIndex : info->LayerIndex;
  return true;
}

const TVXUndoStoreInfo* TVXUndoStore::Info(int Idx) const {
  return InRange(Idx) ? &fEntries[size_t(Idx)].Info : nullptr;
}

std::string TVXUndoStore::Captions(int Idx) const { return InRange(Idx) ? fEntries[size_t(Idx)].Info.Caption : ""; }
void TVXUndoStore::SetCaptions(int Idx, const std::string& Value) {
  if (InRange(Idx)) fEntries[size_t(Idx)].Info.Caption = Value;
}
TVXUndoObject* TVXUndoStore::UndoObjects(int Idx) const {
  return InRange(Idx) ? fEntries[size_t(Idx)].Obj.get() : nullptr;
}
TVXUndoSource TVXUndoStore::UndoSources(int Idx) const {
  return InRange(Idx) ? fEntries[size_t(Idx)].Info.Source : vxuUnknown;
}
int TVXUndoStore::UndoOperations(int Idx) const { return InRange(Idx) ? fEntries[size_t(Idx)].Info.Operation : 0; }
void TVXUndoStore::SetUndoOperations(int Idx, int Value) {
  if (InRange(Idx)) fEntries[size_t(Idx)].Info.Operation = Value;
}
int TVXUndoStore::MViewIndexes(int Idx) const { return InRange(Idx) ? fEntries[size_t(Idx)].Info.MViewIndex : -1; }
void TVXUndoStore::SetMViewIndexes(int Idx, int Value) {
  if (InRange(Idx)) fEntries[size_t(Idx)].Info.MViewIndex = Value;
}
int TVXUndoStore::LayerIndexes(int Idx) const { return InRange(Idx) ? fEntries[size_t(Idx)].Info.LayerIndex : -1; }
void TVXUndoStore::SetLayerIndexes(int Idx, int Value) {
  if (InRange(Idx)) fEntries[size_t(Idx)].Info.LayerIndex = Value;
}

}  // namespace vexilo
