/*
 * Gives every tool slot its default: each exclusive slot returns false so it never claims an
 * event, and each other slot does nothing, except key handling (Enter and Escape become Enact and
 * Cancel) and image changes (a foreign change becomes Reset). The helpers below forward to the
 * parent view to repaint, raise OnUserInteraction, set cursors and convert between client and
 * current-layer coordinates. Each checks fParent first, so a tool built with a null parent gets
 * no-ops and gets coordinates back unchanged.
 */
#include "tools/vx_user_interaction.h"

#include "view/vexilo_view.h"
#include "view/vx_interact_modes.h"

namespace vexilo {

TVXUserInteraction::TVXUserInteraction(TVexiloView* Parent) : fParent(Parent) {}

TVXUserInteraction::~TVXUserInteraction() = default;

// A tool starts with fEnabled false, and the list skips disabled items in every walk, so a tool
// gets no notification until this is called with true.
void TVXUserInteraction::SetEnabled(bool Value) { fEnabled = Value; }

bool TVXUserInteraction::MouseDownExclusive(TMouseButton, TShiftState, int, int) { return false; }
void TVXUserInteraction::MouseDown(TMouseButton, TShiftState, int, int) {}
bool TVXUserInteraction::MouseMoveExclusive(TShiftState, int, int, bool) { return false; }
void TVXUserInteraction::MouseMove(TShiftState, int, int, bool) {}
bool TVXUserInteraction::MouseUpExclusive(TMouseButton, TShiftState, int, int) { return false; }
void TVXUserInteraction::MouseUp(TMouseButton, TShiftState, int, int) {}
void TVXUserInteraction::MouseLeave() {}

// The list broadcasts keys, so one Enter reaches every enabled tool's Enact in list order; Enact's
// result is dropped here, and any other key passes through untouched.
void TVXUserInteraction::VirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown) {
  if (!KeyDown || !fParent || !fParent->KeyInteract().Contains(vkiInteractiveTools)) return;
  if (VKey == VK_RETURN)
    Enact();
  else if (VKey == VK_ESCAPE)
    Cancel();
}

bool TVXUserInteraction::DoubleClickExclusive(int, int) { return false; }
bool TVXUserInteraction::PopupMenuExclusive(TPoint) { return false; }
void TVXUserInteraction::Stylonote(TVXStylonoteType, TMouseButton, TShiftState, int, int, int) {}
bool TVXUserInteraction::PaintRectExclusive(TRect&) { return false; }
void TVXUserInteraction::PaintRect(TRect&) {}
bool TVXUserInteraction::PaintBackgroundExclusive(TVXBitmap&) { return false; }
bool TVXUserInteraction::PaintLayerExclusive(TVXBitmap&, int) { return false; }
void TVXUserInteraction::BeforePaintBackBuffer(TVXBitmap&) {}
void TVXUserInteraction::PaintBackBuffer(TVXBitmap&) {}
bool TVXUserInteraction::NeedBackBufferUpdate() { return false; }
bool TVXUserInteraction::NeedLayerBox(int) { return false; }

// Reset is a no-op in this base, so the reset only does something in a tool that overrides Reset.
void TVXUserInteraction::ImageChanged(int) {
  if (!fOwnChanges) Reset();
}

bool TVXUserInteraction::ImageChangedExclusive(int) { return false; }
void TVXUserInteraction::ImageZoomed(bool) {}
void TVXUserInteraction::ImageScrolled(bool, bool) {}
void TVXUserInteraction::ControlUpdated() {}
void TVXUserInteraction::SelectionChanged(bool) {}
void TVXUserInteraction::ViewChanged(int) {}
void TVXUserInteraction::WaitForImageReady() {}
bool TVXUserInteraction::Enact() { return false; }
void TVXUserInteraction::Cancel() {}
void TVXUserInteraction::Reset() {}

void TVXUserInteraction::Refresh() {
  if (fParent) fParent->Invalidate();
}

void TVXUserInteraction::DoUserInteraction(TVXUserInteractionEvent Event, int Info) {
  if (fParent && fParent->OnUserInteraction) fParent->OnUserInteraction(fParent, Event, Info);
}

// Passes false for bOnMouseDown, so only the control's cursor changes and the host's screen cursor
// is left as it is.
void TVXUserInteraction::SetTempCursor(TCursor Cursor) {
  if (fParent) fParent->SetTempCursor(Cursor, false);
}

void TVXUserInteraction::RestoreCursor() {
  if (fParent) fParent->RestoreCursor();
}

// Client <-> current layer, through the view's zoom and scroll. The layers
// share the image's bitmap space and every layer so far is drawn at its own
// size (layer 0 is the image at 0, 0), so a layer coordinate is a bitmap
// coordinate less the layer's position.
namespace {
// An out-of-range current index yields nullptr, and the position helpers then use 0, so the
// conversions fall back to plain bitmap coordinates.
const TVXLayer* CurrentLayer(const TVexiloView& v) {
  int i = v.LayersCurrent();
  return (i >= 0 && i < v.LayersCount()) ? v.Layers(i) : nullptr;
}
int LayerPosX(const TVexiloView& v) {
  const TVXLayer* l = CurrentLayer(v);
  return l ? l->PosX : 0;
}
int LayerPosY(const TVexiloView& v) {
  const TVXLayer* l = CurrentLayer(v);
  return l ? l->PosY : 0;
}
}  // namespace

// With the current layer at PosX 40 and XScr2Bmp giving 100, the result is 60; XLayer2Scr(60) adds
// the 40 back before converting to client coordinates.
int TVXUserInteraction::XScr2Layer(int X) const {
  if (!fParent) return X;
  return fParent->XScr2Bmp(X) - LayerPosX(*fParent);
}

int TVXUserInteraction::YScr2Layer(int Y) const {
  if (!fParent) return Y;
  return fParent->YScr2Bmp(Y) - LayerPosY(*fParent);
}

int TVXUserInteraction::XLayer2Scr(int X) const {
  if (!fParent) return X;
  return fParent->XBmp2Scr(X + LayerPosX(*fParent));
}

int TVXUserInteraction::YLayer2Scr(int Y) const {
  if (!fParent) return Y;
  return fParent->YBmp2Scr(Y + LayerPosY(*fParent));
}

}  // namespace vexilo
