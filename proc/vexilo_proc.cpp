#include "proc/vexilo_proc.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "view/vexilo_view.h"
#include "view/vx_layer.h"

namespace vexilo {

namespace {

// Formats the canvas-backed rows hold as they are; any other would come back
// converted (vx16g loses its low bytes) or not at all.
bool CanvasRowsHold(TVXPixelFormat f) {
  return f == vx1g || f == vx8p || f == vx8g || f == vx24RGB || f == vx32RGB;
}

// The copy has the source's size, format and (when it has one) alpha
// channel: the storage for all of it was had.
bool IsFullCopy(const TVXBitmap& Copy, const TVXBitmap& Source) {
  if (Copy.IsEmpty() || Copy.Width() != Source.Width() || Copy.Height() != Source.Height() ||
      Copy.PixelFormat() != Source.PixelFormat())
    return false;
  const TVXBitmap* sa = Source.AlphaChannelOpt();
  if (!sa || sa->IsEmpty()) return true;
  const TVXBitmap* ca = Copy.AlphaChannelOpt();
  return ca && !ca->IsEmpty();
}

// A full copy of Source kept in Location (MinFileSize decides between memory
// and a file); raises, keeping nothing, when its storage cannot be had.
std::unique_ptr<TVXBitmap> CopyBitmap(const TVXBitmap& Source, TVXLocation Location, int64_t MinFileSize,
                                      TVXLocation CanvasFallback, const char* Failure) {
  auto copy = std::make_unique<TVXBitmap>();
  copy->SetMinFileSize(MinFileSize);
  if (Location == vxTBitmap && !CanvasRowsHold(Source.PixelFormat())) Location = CanvasFallback;
  copy->SetLocation(Location);
  copy->AssignEx(&Source, false);
  if (!IsFullCopy(*copy, Source)) throw EVXException(Failure);
  return copy;
}

}  // namespace

TVexiloProc::TVexiloProc(void* AOwner) : fAutoUndo(AOwner != nullptr) {}

TVexiloProc::~TVexiloProc() = default;

void TVexiloProc::SetAttachedVexiloView(TVexiloView* View) { fVexiloView = View; }

TVXBitmap* TVexiloProc::AttachedBitmap() const { return fVexiloView ? fVexiloView->VXBitmap() : fVXBitmap; }

bool TVexiloProc::ImageReady() const {
  if (fVexiloView && !fVexiloView->IsVXBitmapValid(true)) return false;
  return AttachedBitmap() != nullptr;
}

void TVexiloProc::NotifyEdited() {
  if (!fVexiloView) return;
  fVexiloView->Update();
  fVexiloView->ImageChange(1);
}

TVXBitmap* TVexiloProc::TargetBitmap(int LayerIndex) const {
  if (fVexiloView && LayerIndex >= 0 && fVexiloView->LayersCount() > 0) {
    const int idx = std::min(LayerIndex, fVexiloView->LayersCount() - 1);
    TVXLayer* layer = fVexiloView->Layers(idx);
    if (layer && layer->Kind() == ielkImage) {
      if (TVXBitmap* b = static_cast<TVXImageLayer*>(layer)->Bitmap()) return b;
    }
  }
  return AttachedBitmap();
}

// ---------------------------------------------------------------- properties

void TVexiloProc::SetUndoLocation(TVXLocation v) {
  if (v != vxMemory && v != vxFile && v != vxTBitmap) throw EVXException("Invalid undo location");
  if (v == fUndoLocation) return;
  ClearUndo();
  fUndoLocation = v;
}

namespace {
// Position (0: newest) to list index (0: oldest); -1 outside the list.
int ListIndex(const TVXUndoStore& List, int Position) {
  if (Position < 0 || Position >= List.Count()) return -1;
  return List.Count() - 1 - Position;
}
}  // namespace

std::string TVexiloProc::UndoCaptions(int Index) const { return fUndoList.Captions(ListIndex(fUndoList, Index)); }

void TVexiloProc::SetUndoCaptions(int Index, const std::string& Value) {
  fUndoList.SetCaptions(ListIndex(fUndoList, Index), Value);
}

std::string TVexiloProc::RedoCaptions(int Index) const { return fRedoList.Captions(ListIndex(fRedoList, Index)); }

bool TVexiloProc::GetUndoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation, std::string& UndoCaption,
                              int& UndoIndex) const {
  return fUndoList.GetInfo(ListIndex(fUndoList, Index), UndoSource, UndoOperation, UndoCaption, UndoIndex);
}

bool TVexiloProc::GetUndoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation) const {
  std::string caption;
  int undoIndex;
  return GetUndoInfo(Index, UndoSource, UndoOperation, caption, undoIndex);
}

bool TVexiloProc::GetRedoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation, std::string& UndoCaption,
                              int& UndoIndex) const {
  return fRedoList.GetInfo(ListIndex(fRedoList, Index), UndoSource, UndoOperation, UndoCaption, UndoIndex);
}

bool TVexiloProc::GetRedoInfo(int Index, TVXUndoSource& UndoSource, int& UndoOperation) const {
  std::string caption;
  int undoIndex;
  return GetRedoInfo(Index, UndoSource, UndoOperation, caption, undoIndex);
}

// ---------------------------------------------------------------- saving

std::unique_ptr<TVXUndoObject> TVexiloProc::MakeSnapshot(TVXUndoSource Source, const TVXBitmap* UndoBmp) {
  auto obj = std::make_unique<TVXUndoObject>();
  if (Source != vxuImage) {
    // The view has no selection, vector objects or layers of its own to
    // write yet: their snapshot is an empty stream.
    return obj;
  }
  const TVXBitmap* src = UndoBmp ? UndoBmp : AttachedBitmap();
  if (!src || src->IsEmpty() || src->Width() < 2 || src->Height() < 2) return nullptr;
  // MinFileSize 0: vxMemory and vxFile both go to a temporary file, so a
  // long history costs disk rather than memory; the canvas-backed rows get
  // only the formats they hold unchanged.
  obj->Bitmap = CopyBitmap(*src, fUndoLocation, 0, vxFile, "Not enough storage for the undo snapshot");
  if (obj->Bitmap->Location() == vxFile) {
    // The alpha channel follows its image to disk; where no file can be
    // had it stays in memory, which is still a full snapshot.
    if (TVXBitmap* a = obj->Bitmap->AlphaChannelOpt()) {
      a->SetMinFileSize(0);
      try {
        a->SetLocation(vxFile);
      } catch (const EVXException&) {
      }
    }
  }
  return obj;
}

void TVexiloProc::AppendTrimmed(TVXUndoStore& List, std::unique_ptr<TVXUndoObject> Obj,
                                const TVXUndoStoreInfo& Info) {
  if (fUndoLimit <= 0) return;
  while (List.Count() >= fUndoLimit) List.ClearAt(0);
  List.Add(std::move(Obj), Info);
}

bool TVexiloProc::SaveSnapshot(TVXUndoStore& List, const std::string* Caption, TVXUndoSource Source, int Operation,
                               const TVXBitmap* UndoBmp) {
  if (Source > vxuObjectsAndLayers) throw EVXException("Invalid undo source");
  if (fUndoLimit <= 0) return false;
  if (Source == vxuImage && !ImageReady()) return false;
  std::unique_ptr<TVXUndoObject> obj = MakeSnapshot(Source, UndoBmp);
  if (!obj) return false;
  TVXUndoStoreInfo info;
  if (Caption) info.Caption = *Caption;
  info.Source = Source;
  info.Operation = Operation;
  info.MViewIndex = fMViewIndex;
  info.LayerIndex = -1;
  if (Source == vxuImage && fVexiloView) info.LayerIndex = fVexiloView->LayersCurrent();
  AppendTrimmed(List, std::move(obj), info);
  return true;
}

void TVexiloProc::SaveUndo(TVXUndoSource Source, bool ClearRedo) {
  if (!SaveSnapshot(fUndoList, nullptr, Source, 0, nullptr)) return;
  if (ClearRedo) fRedoList.ClearAll();
  if (OnSaveUndo) OnSaveUndo(this, Source);
}

void TVexiloProc::SaveUndo(const std::string& Caption, TVXUndoSource Source, bool ClearRedo, int Operation,
                           const TVXBitmap* UndoBmp) {
  if (!SaveSnapshot(fUndoList, &Caption, Source, Operation, UndoBmp)) return;
  if (ClearRedo) fRedoList.ClearAll();
  if (OnSaveUndo) OnSaveUndo(this, Source);
}

void TVexiloProc::SaveUndoCaptioned(const std::string& Caption, TVXUndoSource Source) {
  if (!SaveSnapshot(fUndoList, &Caption, Source, 0, nullptr)) return;
  if (OnSaveUndo) OnSaveUndo(this, Source);
}

void TVexiloProc::SaveRedo(TVXUndoSource Source) { SaveSnapshot(fRedoList, nullptr, Source, 0, nullptr); }

void TVexiloProc::SaveRedo(const std::string& Caption, TVXUndoSource Source) {
  SaveSnapshot(fRedoList, &Caption, Source, 0, nullptr);
}

void TVexiloProc::SaveRedoCaptioned(const std::string& Caption, TVXUndoSource Source) {
  SaveSnapshot(fRedoList, &Caption, Source, 0, nullptr);
}

// ---------------------------------------------------------------- undo and redo

void TVexiloProc::UndoAt(int Position, bool AutoUndoRedo) { StepAt(true, Position, AutoUndoRedo); }

void TVexiloProc::RedoAt(int Position, bool AutoUndoRedo) { StepAt(false, Position, AutoUndoRedo); }

// Everything that can fail comes first (the snapshot of the current state,
// the handler, the copy to be applied); the lists and the image change only
// once all of it is had, so a failed step leaves both as they were.
void TVexiloProc::StepAt(bool IsUndo, int Position, bool AutoUndoRedo) {
  TVXUndoStore& from = IsUndo ? fUndoList : fRedoList;
  TVXUndoStore& to = IsUndo ? fRedoList : fUndoList;
  if (!ImageReady()) return;
  const int n = from.Count();
  const int t = ListIndex(from, Position);
  if (t < 0) return;
  const TVXUndoStoreInfo applied = *from.Info(t);
  TVXUndoObject* appliedObj = from.UndoObjects(t);

  std::unique_ptr<TVXUndoObject> current;
  if (AutoUndoRedo) current = MakeSnapshot(from.Info(n - 1)->Source, nullptr);

  bool handled = false;
  if (OnUndoRedo) {
    OnUndoRedo(this, IsUndo, applied.Source, appliedObj, applied.MViewIndex, handled);
    // A handler that rearranged the lists has taken the step over.
    if (from.Count() != n || from.UndoObjects(t) != appliedObj) return;
  }

  TVXBitmap* target = nullptr;
  std::unique_ptr<TVXBitmap> restored;
  if (!handled) {
    switch (applied.Source) {
      case vxuImage: {
        target = TargetBitmap(applied.LayerIndex);
        const TVXBitmap* snap = appliedObj ? appliedObj->Bitmap.get() : nullptr;
        if (!target || !snap || snap->IsEmpty()) throw EVXException("The undo snapshot is empty");
        // The image keeps its own storage; only where the canvas-backed
        // rows cannot hold the snapshot's format does it move to memory.
        restored = CopyBitmap(*snap, target->Location(), target->MinFileSize(), vxMemory,
                              "Not enough memory to restore the image");
        break;
      }
      case vxuObject:
        throw EVXException("VXVect is Unavailable");
      default:
        // Selections and layers beyond the image are not kept by this view.
        break;
    }
  }

  if (AutoUndoRedo) {
    // Entries n-1 down to t leave this list; each one's record goes with
    // the state that follows it (the current state for the newest).
    std::vector<TVXUndoStoreInfo> infos;
    std::vector<std::unique_ptr<TVXUndoObject>> taken;
    for (int i = n - 1; i >= t; --i) {
      infos.push_back(*from.Info(i));
      taken.push_back(from.TakeAt(i));
    }
    const bool freshStored = current != nullptr && fUndoLimit > 0;
    for (size_t j = 0; j < infos.size(); ++j) {
      std::unique_ptr<TVXUndoObject> obj = j == 0 ? std::move(current) : std::move(taken[j - 1]);
      if (obj) AppendTrimmed(to, std::move(obj), infos[j]);
    }
    // taken.back() is the applied entry; it is freed with the vector.
    if (restored) restored->SwitchTo(target);
    if (!IsUndo && freshStored && OnSaveUndo) OnSaveUndo(this, infos[0].Source);
  } else if (restored) {
    restored->SwitchTo(target);
  }
  NotifyEdited();
}

// ---------------------------------------------------------------- clearing

void TVexiloProc::ClearUndoAt(int Position) { fUndoList.ClearAt(ListIndex(fUndoList, Position)); }

void TVexiloProc::ClearRedoAt(int Position) { fRedoList.ClearAt(ListIndex(fRedoList, Position)); }

void TVexiloProc::ClearUndoOfLayer(int LayerIdx) {
  for (TVXUndoStore* list : {&fUndoList, &fRedoList})
    for (int i = list->Count() - 1; i >= 0; --i)
      if (list->UndoSources(i) == vxuImage && list->LayerIndexes(i) == LayerIdx) list->ClearAt(i);
}

void TVexiloProc::UndoRect(int x1, int y1, int x2, int y2) {
  const int last = fUndoList.Count() - 1;
  if (last < 0 || fUndoList.UndoSources(last) != vxuImage || !ImageReady()) return;
  const TVXUndoObject* obj = fUndoList.UndoObjects(last);
  TVXBitmap* snap = obj ? obj->Bitmap.get() : nullptr;
  TVXBitmap* target = TargetBitmap(fUndoList.LayerIndexes(last));
  if (!snap || snap->IsEmpty() || !target) return;
  // Corners in order and clipped to the snapshot, so no width is computed
  // from coordinates far outside it.
  const int l = std::max(std::min(x1, x2), 0), r = std::min(std::max(x1, x2), snap->Width() - 1);
  const int tp = std::max(std::min(y1, y2), 0), b = std::min(std::max(y1, y2), snap->Height() - 1);
  if (l > r || tp > b) return;
  snap->CopyRectTo(target, l, tp, l, tp, r - l + 1, b - tp + 1, true);
  NotifyEdited();
}

}  // namespace vexilo
