// TVexiloView: the update pass and the paint pass.
#include "image/vx_bitmap.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {
// Runs the exit of the update pass however the pass ends.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : fF(std::move(f)) {}
  ~TScopeExit() { fF(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F fF;
};
}  // namespace

void TVexiloView::Update() {
  if (fLockUpdate > 0) return;
  // Nothing while loading, reading, writing or being destroyed.
  TComponentState busy = fComponentState - TComponentState{csDesigning, csFreeNotification};
  if (!busy.Empty()) return;

  fIsUpdating = true;
  TScopeExit done([this] {
    // (The hover-toolbar refresh message is not posted: there are no hover toolbars.)
    fUpdateReason = vxurDefault;
    fIsUpdating = false;
  });

  // Hook: update the bitmap's live effects chain; rebuild the live background
  // for vxbsBlurredImage.
  // Hook: per-layer updates and the pending layer change (ImageChange(3)).

  UpdateLayersRect();
  UpdateAutoFit();

  // A change of the image size: the separate alpha channel follows it.
  if (fVXBitmap->Width() > 0 && (fVXBitmap->Width() != fBitmapWidth || fVXBitmap->Height() != fBitmapHeight)) {
    fBitmapWidth = fVXBitmap->Width();
    fBitmapHeight = fVXBitmap->Height();
    // Hook: resize the selection mask.
    TVXBitmap* alpha = fVXBitmap->AlphaChannelOpt();
    if (alpha != nullptr && (alpha->Width() != fBitmapWidth || alpha->Height() != fBitmapHeight)) {
      alpha->Allocate(fBitmapWidth, fBitmapHeight, vx8g);
      alpha->Fill(255.0);
    }
  }

  if (!HandleAllocated()) return;

  if (HasParentWindow()) {
    // Clamp the view, update the scroll bars, and run once more when a bar
    // changed the client size.
    UpdateViewAndScrollBars();
  }
  UpdatePlacement();
  // Hook: rulers, interaction list ControlUpdated.

  fUpdateBackBuffer = true;
  fFullUpdateRequest = true;
  if (HasParentWindow() && !fBlockPaint && fUpdateInvalidate) Invalidate();
}

void TVexiloView::UpdateNoPaint() {
  bool saved = fBlockPaint;
  fBlockPaint = true;
  TScopeExit restore([this, saved] { fBlockPaint = saved; });
  Update();
}

void TVexiloView::UpdateRect(const TRect& rclip, bool UpdateNow) {
  fUpdateBackBuffer = true;
  InvalidateRect(rclip);
  if (UpdateNow) UpdateWindow();
}

void TVexiloView::Paint() {}

void TVexiloView::PaintInterim(const TRect& r) {}

}  // namespace vexilo
