// TVexiloView: its processing component, which keeps the undo history of the
// image.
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

}  // namespace vexilo
