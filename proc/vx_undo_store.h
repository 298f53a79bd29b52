// TVXUndoStore: one list of undo (or redo) snapshots, oldest first, each with
// the record that describes it. Reads at an index outside the list give empty
// values and writes there are ignored, so menus can ask without checking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexilo {

class TVXBitmap;

// What an entry holds.
enum TVXUndoSource : uint8_t {
  vxuUnknown = 0,
  vxuImage = 1,
  vxuSelection = 2,
  vxuObject = 3,
  vxuLayer = 4,
  vxuFullLayer = 5,
  vxuObjectsAndLayers = 6,
};

// The snapshot of one entry: a full copy of the image for vxuImage, an opaque
// stream written by the view for the other sources.
struct TVXUndoObject {
  std::unique_ptr<TVXBitmap> Bitmap;
  std::vector<uint8_t> Stream;

  TVXUndoObject();
  ~TVXUndoObject();
};

struct TVXUndoStoreInfo {
  std::string Caption;  // for menus; empty unless the saver gave one
  TVXUndoSource Source = vxuUnknown;
  int32_t Operation = 0;    // a code chosen by the saver
  int32_t MViewIndex = -1;  // the owner's image index when saved
  int32_t LayerIndex = -1;  // the layer a vxuImage snapshot was taken of
};

class TVXUndoStore {
 public:
  TVXUndoStore();
  ~TVXUndoStore();
  TVXUndoStore(const TVXUndoStore&) = delete;
  TVXUndoStore& operator=(const TVXUndoStore&) = delete;

  int Count() const { return static_cast<int>(fEntries.size()); }
  void ClearAll() { fEntries.clear(); }
  // Removes (and frees) the entry at idx; ignored outside the list.
  void ClearAt(int idx);
  // Removes the entry at idx and hands its snapshot to the caller (nil
  // outside the list).
  std::unique_ptr<TVXUndoObject> TakeAt(int idx);
  // Appends; returns the new entry's index. Caption empty, LayerIndex -1.
  int Add(std::unique_ptr<TVXUndoObject> Obj, TVXUndoSource Source, int Operation, int MViewIndex);
  // Appends an entry with the whole record given.
  int Add(std::unique_ptr<TVXUndoObject> Obj, const TVXUndoStoreInfo& Info);

  // False (and empty values) outside the list.
  bool GetInfo(int Idx, TVXUndoSource& UndoSource, int& UndoOperation, std::string& UndoCaption,
               int& UndoIndex) const;
  const TVXUndoStoreInfo* Info(int Idx) const;

  std::string Captions(int Idx) const;
  void SetCaptions(int Idx, const std::string& Value);
  TVXUndoObject* UndoObjects(int Idx) const;
  TVXUndoSource UndoSources(int Idx) const;
  int UndoOperations(int Idx) const;
  void SetUndoOperations(int Idx, int Value);
  int MViewIndexes(int Idx) const;
  void SetMViewIndexes(int Idx, int Value);
  int LayerIndexes(int Idx) const;
  void SetLayerIndexes(int Idx, int Value);

 private:
  struct TEntry {
    std::unique_ptr<TVXUndoObject> Obj;
    TVXUndoStoreInfo Info;
  };
  bool InRange(int Idx) const { return Idx >= 0 && Idx < Count(); }
  std::vector<TEntry> fEntries;
};

}  // namespace vexilo
