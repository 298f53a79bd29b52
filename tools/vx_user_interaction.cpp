#include "tools/vx_user_interaction.h"

namespace vexilo {

TVXUserInteraction::TVXUserInteraction(TVexiloView* Parent) : fParent(Parent) {}

TVXUserInteraction::~TVXUserInteraction() = default;

void TVXUserInteraction::SetEnabled(bool Value) { fEnabled = Value; }

bool TVXUserInteraction::MouseDownExclusive(TMouseButton, TShiftState, int, int) { return false; }
void TVXUserInteraction::MouseDown(TMouseButton, TShiftState, int, int) {}
bool TVXUserInteraction::MouseMoveExclusive(TShiftState, int, int, bool) { return false; }
void TVXUserInteraction::MouseMove(TShiftState, int, int, bool) {}
bool TVXUserInteraction::MouseUpExclusive(TMouseButton, TShiftState, int, int) { return false; }
void TVXUserInteraction::MouseUp(TMouseButton, TShiftState, int, int) {}
void TVXUserInteraction::MouseLeave() {}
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

}  // namespace vexilo
