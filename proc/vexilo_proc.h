// TVexiloProc: the image-processing component of a view. Here it keeps the
// bounded undo and redo history of the image it works on.
//
// Positions and caption indexes count from the newest entry (0 is the most
// recent); the stores underneath count from the oldest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "image/vx_pixel.h"
#include "proc/vx_undo_store.h"

namespace vexilo {

class TVXBitmap;
class TVexiloView;
class TVexiloProc;

// After a snapshot was stored.
using TVXSaveUndoEvent = std::function<void(TVexiloProc* Sender, TVXUndoSource Source)>;
// Before a snapshot is applied (bIsUndo false: a redo); Handled skips the
// built-in restore. iIndex is the entry's MViewIndex.
using TVXOnUndoRedoEvent = std::function<void(TVexiloProc* Sender, bool bIsUndo, TVXUndoSource Source,
                                              TVXUndoObject* UndoObj, int iIndex, bool& Handled)>;

class TVexiloProc {
 public:
  // AutoUndo is on for a component that has an owner (a view's).
  explicit TVexiloProc(void* AOwner = nullptr);
  virtual ~TVexiloProc();
  TVexiloProc(const TVexiloProc&) = delete;
  TVexiloProc& operator=(const TVexiloProc&) = delete;

  // ---- what it works on ----
  // The view whose image (and layers) the component works on; nil detaches.
  void SetAttachedVexiloView(TVexiloView* View);
  TVexiloView* AttachedVexiloView() const { return fVexiloView; }
  // A bare image, for use without a view (ignored while a view is attached).
  void SetAttachedBitmap(TVXBitmap* Bitmap) { fVXBitmap = Bitmap; }
  // The image worked on: the view's, or the bare one.
  TVXBitmap* AttachedBitmap() const;
  // The image index of a multi-image view stored with each entry (-1: none).
  int MViewIndex() const { return fMViewIndex; }
  void SetMViewIndex(int v) { fMViewIndex = v; }

  // ---- properties ----
  // The most entries either list keeps; negative values count as 0, which
  // turns saving off. Lowering it trims the lists at the next save.
  int UndoLimit() const { return fUndoLimit; }
  void SetUndoLimit(int v) { fUndoLimit = v < 0 ? 0 : v; }
  // Tools save a snapshot before they change the image.
  bool AutoUndo() const { return fAutoUndo; }
  void SetAutoUndo(bool v) { fAutoUndo = v; }
  // Where snapshots are kept. Snapshots are made with MinFileSize 0, so
  // vxMemory and vxFile both land in a temporary file unless none can be
  // created. Changing it drops the newest undo entry; a value outside the
  // enumeration raises "Invalid undo location".
  TVXLocation UndoLocation() const { return fUndoLocation; }
  void SetUndoLocation(TVXLocation v);
  int UndoCount() const { return fUndoList.Count(); }
  int RedoCount() const { return fRedoList.Count(); }
  bool CanUndo() const { return UndoCount() > 0; }
  bool CanRedo() const { return RedoCount() > 0; }
  std::string UndoCaptions(int Index) const;
  void SetUndoCaptions(int Index, const std::string& Value);
  std::string RedoCaptions(int Index) const;
  // The lists themselves (oldest first).
  const TVXUndoStore& UndoList() const { return fUndoList; }
  const TVXUndoStore& RedoList() const { return fRedoList; }

  // ---- saving ----
  virtual void SaveUndo(TVXUndoSource Source = vxuImage, bool ClearRedo = true);
  // UndoBmp, when given, is stored instead of the current image. A Source
  // outside the enumeration raises "Invalid undo source".
  virtual void SaveUndo(const std::string& Caption, TVXUndoSource Source = vxuImage, bool ClearRedo = true,
                        int Operation = 0, const TVXBitmap* UndoBmp = nullptr);
  // Like SaveUndo, leaving the redo list alone.
  void SaveUndoCaptioned(const std::string& Caption, TVXUndoSource Source = vxuImage);
  // A snapshot into the redo list (no event).
  virtual void SaveRedo(TVXUndoSource Source = vxuImage);
  virtual void SaveRedo(const std::string& Caption, TVXUndoSource Source = vxuImage);
  void SaveRedoCaptioned(const std::string& Caption, TVXUndoSource Source = vxuImage);

  // ---- undo and redo ----
  // Applies the entry at Position. Without AutoUndoRedo the lists stay as
  // they are; with it the current state goes to the other list, the
  // entries above Position follow it, and the applied one is dropped. A
  // position outside the list does nothing; a step that cannot be applied
  // raises and changes neither the lists nor the image.
  virtual void Undo(bool AutoUndoRedo = false) { UndoAt(0, AutoUndoRedo); }
  virtual void UndoAt(int Position, bool AutoUndoRedo = false);
  virtual void Redo(bool AutoUndoRedo = false) { RedoAt(0, AutoUndoRedo); }
  virtual void RedoAt(int Position, bool AutoUndoRedo = false);

  // ---- clearing ----
  virtual void ClearUndo() { ClearUndoAt(0); }
  void ClearUndoAt(int Position);
  virtual void ClearAllUndo() { fUndoList.ClearAll(); }
  virtual void ClearRedo() { ClearRedoAt(0); }
  void ClearRedoAt(int Position);
  virtual void ClearAllRedo() { fRedoList.ClearAll(); }
  // Drops every vxuImage entry of that layer from both lists.
  void ClearUndoOfLayer(int LayerIdx);

  // Copies the rectangle (inclusive corners, any order) of the newest
  // vxuImage snapshot back into the image; the lists do not change.
  void UndoRect(int x1, int y1, int x2, int y2);

  // ---- information (index 0: the newest entry) ----
  // UndoIndex is the entry's MViewIndex, or its LayerIndex when that is
  // negative. False, with empty values, outside the list.
  bool GetUndoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation, std::string& UndoCaption,
                   int& UndoIndex) const;
  bool GetUndoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation) const;
  bool GetRedoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation, std::string& UndoCaption,
                   int& UndoIndex) const;
  bool GetRedoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation) const;

  // ---- events ----
  TVXSaveUndoEvent OnSaveUndo;
  TVXOnUndoRedoEvent OnUndoRedo;

 private:
  // Saving a snapshot into List (the undo or the redo list). True when an
  // entry was appended.
  bool SaveSnapshot(TVXUndoStore& List, const std::string* Caption, TVXUndoSource Source, int Operation,
                    const TVXBitmap* UndoBmp);
  // The snapshot of the current state (or of UndoBmp) for Source; nil when
  // nothing is to be stored (no image, smaller than 2 x 2). Raises when the
  // storage for it cannot be had.
  std::unique_ptr<TVXUndoObject> MakeSnapshot(TVXUndoSource Source, const TVXBitmap* UndoBmp);
  // Appends to List keeping it within the limit (the oldest go first).
  void AppendTrimmed(TVXUndoStore& List, std::unique_ptr<TVXUndoObject> Obj, const TVXUndoStoreInfo& Info);
  // UndoAt (IsUndo) and RedoAt.
  void StepAt(bool IsUndo, int Position, bool AutoUndoRedo);
  // The bitmap an entry of the image's layer LayerIndex is applied to.
  TVXBitmap* TargetBitmap(int LayerIndex) const;
  // The view (if any) waits for its image; false when there is none.
  bool ImageReady() const;
  // Tells the view that the image was edited.
  void NotifyEdited();

  bool fAutoUndo;
  TVexiloView* fVexiloView = nullptr;
  TVXBitmap* fVXBitmap = nullptr;
  TVXUndoStore fUndoList;
  TVXUndoStore fRedoList;
  TVXLocation fUndoLocation = vxFile;
  int fUndoLimit = 1;
  int fMViewIndex = -1;
};

}  // namespace vexilo
