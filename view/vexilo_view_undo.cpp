// TVexiloView: its processing component, which keeps the undo history of the
// image, and the keys that walk that history.
#include "image/vx_bitmap.h"
#include "proc/vexilo_proc.h"
#include "view/vexilo_view.h"

namespace vexilo {

TVexiloProc* TVexiloView::Proc() {
  if (!fVexiloProc) {
    fVexiloProc = std::make_unique<TVexiloProc>(this);
    fVexiloProc->SetAttachedVexiloView(this);
    fVexiloProc->OnSaveUndo = fOnSaveUndo;
    fVexiloProc->OnUndoRedo = fOnUndoRedo;
  }
  return fVexiloProc.get();
}

void TVexiloView::SetOnSaveUndo(TVXSaveUndoEvent v) {
  fOnSaveUndo = std::move(v);
  if (fVexiloProc) fVexiloProc->OnSaveUndo = fOnSaveUndo;
}

void TVexiloView::SetOnUndoRedo(TVXOnUndoRedoEvent v) {
  fOnUndoRedo = std::move(v);
  if (fVexiloProc) fVexiloProc->OnUndoRedo = fOnUndoRedo;
}

void TVexiloView::UndoRedoKeys(uint16_t& Key, TShiftState Shift) {
  if (Key == 0 || !Focused() || !fKeyInteract.Contains(vkiLayerEditing)) return;
  if (fLayersCurrent < 0 || fLayersCurrent >= LayersCount()) return;
  // Each press takes back (or brings back) one more step: the plain Undo and
  // Redo without moves would only re-apply the newest snapshot.
  if (TakeShortcut(vxksUndo, Key, Shift)) {
    Key = 0;
    Proc()->Undo(true);
  } else if (TakeShortcut(vxksRedo, Key, Shift) || TakeShortcut(vxksRedoAlt, Key, Shift)) {
    Key = 0;
    Proc()->Redo(true);
  }
}

}  // namespace vexilo
