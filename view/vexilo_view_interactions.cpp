// TVexiloView: the interaction list and its tools, the mouse and key modes
// that switch them, and the calls through which the view tells its tools what
// happens (zoom, scroll, view change, update, keys).
#include <algorithm>
#include <memory>

#include "view/vexilo_view.h"

#include "base/vx_settings.h"

#include "tools/vx_brush_tool.h"
#include "tools/vx_layer_interactions.h"
#include "tools/vx_other_tools.h"
#include "tools/vx_retouch_clone_tools.h"
#include "tools/vx_user_interaction_list.h"

namespace vexilo {

namespace {

// Modes that combine with others; every other mode excludes the rest.
bool IsCombinable(TVXMouseInteractItems m) {
  switch (m) {
    case miZoom:
    case miMovingScroll:
    case miSmoothZoom:
    case miPdfSelectText:
    case miDblClickZoom:
      return true;
    default:
      return false;
  }
}

bool IsToolMode(TVXMouseInteractItems m) {
  switch (m) {
    case miCropTool:
    case miBrushTool:
    case miCloneTool:
    case miRotateTool:
    case miColorFill:
    case miAlphaFill:
    case miColorPicker:
    case miRetouchTool:
    case miTransformTool:
      return true;
    default:
      return false;
  }
}

bool IsPolygonSelection(TVXMouseInteractItems m) {
  return m == miSelectPolygon || m == miSelectMagicWand || m == miSelectLasso || m == miSelectChromaKey;
}

// The lowest exclusive mode of a set, or -1.
int LowestExclusive(const TVXMouseInteract& set) {
  for (int i = 0; i < TVXMouseInteractItemsCount; ++i) {
    auto m = static_cast<TVXMouseInteractItems>(i);
    if (set.Contains(m) && !IsCombinable(m)) return i;
  }
  return -1;
}

// Holds the update lock for one scope, so an exception on the way still
// unlocks (and repaints).
class TUpdateLock {
 public:
  explicit TUpdateLock(TVXView& v) : fView(v) { fView.LockUpdate(); }
  ~TUpdateLock() { fView.UnlockUpdate(); }
  TUpdateLock(const TUpdateLock&) = delete;
  TUpdateLock& operator=(const TUpdateLock&) = delete;

 private:
  TVXView& fView;
};

}  // namespace

std::unique_ptr<TVXUserInteractionList> TVexiloView::CreateUserInteractions(TVexiloView* View) {
  auto list = std::make_unique<TVXUserInteractionList>(View);
  list->Add(std::make_unique<TVXLayerCreateInteraction>(View));
  list->Add(std::make_unique<TVXLayerPointsInteraction>(View));
  return list;
}

namespace {
template <typename T>
T* CreateTool(T*& field, TVXUserInteractionList& list, TVexiloView* view) {
  if (!field) field = static_cast<T*>(list.Add(std::make_unique<T>(view)));
  return field;
}
}  // namespace

TVXCropToolInteraction* TVexiloView::CropTool() { return CreateTool(fCropTool, *fUserInteractions, this); }
TVXTransformToolInteraction* TVexiloView::TransformTool() {
  return CreateTool(fTransformTool, *fUserInteractions, this);
}
TVXBrushToolInteraction* TVexiloView::BrushTool() { return CreateTool(fBrushTool, *fUserInteractions, this); }
TVXRetouchToolInteraction* TVexiloView::RetouchTool() {
  return CreateTool(fRetouchTool, *fUserInteractions, this);
}
TVXCloneToolInteraction* TVexiloView::CloneTool() { return CreateTool(fCloneTool, *fUserInteractions, this); }
TVXRotateToolInteraction* TVexiloView::RotateTool() { return CreateTool(fRotateTool, *fUserInteractions, this); }
TVXFillToolInteraction* TVexiloView::FillTool() { return CreateTool(fFillTool, *fUserInteractions, this); }

bool TVexiloView::IsAnyCursorToolEnabled() const {
  if (!fUserInteractions) return false;
  return (fBrushTool && fBrushTool->Enabled()) || (fRetouchTool && fRetouchTool->Enabled()) ||
         (fCloneTool && fCloneTool->Enabled());
}

void TVexiloView::CancelTools() {
  if (fUserInteractions) fUserInteractions->CancelTools();
}

template <typename T>
void TVexiloView::EnableToolFor(T*& tool, T* (TVexiloView::*getter)(), bool on) {
  if (on)
    (this->*getter)()->SetEnabled(true);
  else if (tool)
    tool->SetEnabled(false);
}

void TVexiloView::SetMouseInteractGeneral(TVXMouseInteract Value) {
  // (No document viewer is active, so no element is filtered out first.)
  if (Value == fMsInteractGeneral) return;

  TUpdateLock lock(*this);
  CancelTools();
  // Back to the view's own outline (none by default); this restores the
  // cursor as well.
  SetCurrentZoneCursor(vxcsDefault, 0, 0, nullptr);

  // One exclusive mode wins: preferably one that was just added.
  if (Value.Contains(miSmoothZoom)) Value.Exclude(miZoom);
  if (Value.Contains(miZoom)) Value.Exclude(miDblClickZoom);
  int winner = LowestExclusive(Value - fMsInteractGeneral);
  if (winner < 0) winner = LowestExclusive(Value);
  bool toolOrPolygon = false;
  if (winner >= 0) {
    auto w = static_cast<TVXMouseInteractItems>(winner);
    for (int i = 0; i < TVXMouseInteractItemsCount; ++i) {
      auto m = static_cast<TVXMouseInteractItems>(i);
      if (i != winner && !IsCombinable(m)) Value.Exclude(m);
    }
    toolOrPolygon = IsToolMode(w) || IsPolygonSelection(w);
  }
  if (!(Value - TVXMouseInteract{miZoom, miSmoothZoom, miPdfSelectText, miPdfSelectRgn}).Empty())
    Value.Exclude(miPdfSelectText);
  // Clicking to zoom would fight with a tool's clicks.
  if (toolOrPolygon || Value.Contains(miMeasureAngle) || Value.Contains(miPdfSelectText)) {
    Value.Exclude(miZoom);
    Value.Exclude(miSmoothZoom);
  }

  // Tools follow the set; a tool is created only to be enabled.
  EnableToolFor(fCropTool, &TVexiloView::CropTool, Value.Contains(miCropTool));
  EnableToolFor(fBrushTool, &TVexiloView::BrushTool, Value.Contains(miBrushTool));
  EnableToolFor(fRetouchTool, &TVexiloView::RetouchTool, Value.Contains(miRetouchTool));
  EnableToolFor(fCloneTool, &TVexiloView::CloneTool, Value.Contains(miCloneTool));
  EnableToolFor(fRotateTool, &TVexiloView::RotateTool, Value.Contains(miRotateTool));
  EnableToolFor(fTransformTool, &TVexiloView::TransformTool, Value.Contains(miTransformTool));
  bool fill = Value.Contains(miColorFill) || Value.Contains(miAlphaFill) || Value.Contains(miColorPicker);
  if (fill) {
    TVXFillToolInteraction* f = FillTool();
    f->SetMode(Value.Contains(miColorFill)   ? vxftColorFill
               : Value.Contains(miAlphaFill) ? vxftAlphaFill
                                             : vxftColorPicker);
    f->SetEnabled(true);
  } else if (fFillTool) {
    fFillTool->SetEnabled(false);
  }

  // The picker is a passing mode: the set to return to is the one before it.
  if (!Value.Contains(miColorPicker)) fPrevMsInteractGeneral = Value;
  fMsInteractGeneral = Value;
  // (A selection would be removed here when a tool comes on; the view keeps
  // none yet.)
}

TVXInteractionState TVexiloView::InteractionState() const {
  if (fBrushTool && fBrushTool->Active()) return vxisBrushPainting;
  return vxisNone;
}

// ---- pending invalidation ----

void TVexiloView::AddPendingInvalidate(const TRect& R) {
  if (R.Left == 0 && R.Right == 0) return;
  const TRect& p = fPendingInvalidateRect;
  if (p.Left == 0 && p.Right == 0) {
    fPendingInvalidateRect = R;
    return;
  }
  fPendingInvalidateRect = TRect{std::min(p.Left, R.Left), std::min(p.Top, R.Top), std::max(p.Right, R.Right),
                                 std::max(p.Bottom, R.Bottom)};
}

void TVexiloView::FlushPendingInvalidate() {
  const TRect r = fPendingInvalidateRect;
  fPendingInvalidateRect = TRect{};
  if (r.Left == 0 && r.Right == 0) return;
  InvalidateRect(r);
}

// The next paints run the countdown down (and keep its timer going).
void TVexiloView::RestartSelStable() { fSelStable = fDelayAniSelTicks; }

void TVexiloView::SetKeyInteract(TVXKeyInteract Value) {
  if (Value == fKeyInteract) return;
  fKeyInteract = Value;
}

// ---- call sites ----

void TVexiloView::NotifyImageZoomed(bool ResetViewY) { fUserInteractions->ImageZoomed(ResetViewY); }

void TVexiloView::NotifyImageScrolled(bool HorzScroll, bool ScrForward) {
  fUserInteractions->ImageScrolled(HorzScroll, ScrForward);
}

void TVexiloView::NotifyViewChanged(int Change) { fUserInteractions->ViewChanged(Change); }

void TVexiloView::NotifyControlUpdated() { fUserInteractions->ControlUpdated(); }

void TVexiloView::NotifySelectionChanged(bool Sized) { fUserInteractions->SelectionChanged(Sized); }

void TVexiloView::NotifyWaitForImageReady() { fUserInteractions->WaitForImageReady(); }

bool TVexiloView::ToolsNeedBackBufferUpdate() { return fUserInteractions->NeedBackBufferUpdate(); }

void TVexiloView::ToolsBeforePaintBackBuffer(TVXBitmap& BackBuffer) {
  fUserInteractions->BeforePaintBackBuffer(BackBuffer);
}

void TVexiloView::ToolsPaintBackBuffer(TVXBitmap& BackBuffer) { fUserInteractions->PaintBackBuffer(BackBuffer); }

bool TVexiloView::ToolsPaintRectExclusive(TRect& UpdateRect) {
  return fUserInteractions->PaintRectExclusive(UpdateRect);
}

void TVexiloView::ToolsPaintRect(TRect& UpdateRect) { fUserInteractions->PaintRect(UpdateRect); }

bool TVexiloView::ToolsPaintBackgroundExclusive(TVXBitmap& Dest) {
  return fUserInteractions->PaintBackgroundExclusive(Dest);
}

bool TVexiloView::ToolsPaintLayerExclusive(TVXBitmap& Dest, int Layer) {
  return fUserInteractions->PaintLayerExclusive(Dest, Layer);
}

bool TVexiloView::ToolsNeedLayerBox(int idx) { return fUserInteractions->NeedLayerBox(idx); }

// ---- keys ----

void TVexiloView::DoVirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown) {
  fUserInteractions->VirtualKey(VKey, KeyData, KeyDown);
  if (OnVirtualKey) OnVirtualKey(this, VKey, KeyData, KeyDown);
}

// The host gives no key message data: a single stroke (repeat count 1), with
// the previous-state and transition bits set on release as a key-up has them.
constexpr uint32_t KeyDataPress = 0x00000001;
constexpr uint32_t KeyDataRelease = 0xC0000001;

namespace {
bool IsSelectionMode(const TVXMouseInteract& set) {
  for (TVXMouseInteractItems m : {miSelect, miSelectPolygon, miSelectCircle, miSelectZoom, miSelectMagicWand,
                                  miSelectLasso, miSelectChromaKey})
    if (set.Contains(m)) return true;
  return false;
}
}  // namespace

bool TVexiloView::TakeShortcut(TVXKeyboardShortcut Which, uint16_t Key, TShiftState Shift) {
  const TShortCut sc = VXGlobalSettings().GetKeyboardShortcuts(Which);
  if (sc == scNone || ShortCutOf(Key, Shift) != sc) return false;
  bool allow = true;
  if (OnKeyboardShortcut) OnKeyboardShortcut(this, sc, allow);
  return allow;
}

void TVexiloView::KeyDown(uint16_t& Key, TShiftState Shift) {
  TVXView::KeyDown(Key, Shift);
  // While selecting, SHIFT shows the cursor that adds to the selection and
  // CTRL the one that cuts from it, until the key is let go.
  if (IsSelectionMode(fMsInteractGeneral)) {
    if (Key == VK_SHIFT || Shift.Contains(ssShift)) {
      if (fCursor == VXCursorDefault || fCursor == 1793) {
        SetTempCursor(fCursor == VXCursorDefault ? 1791 : 1794);
        fKeyHintKey = VK_SHIFT;
      }
    } else if ((Key == VK_CONTROL || Shift.Contains(ssCtrl)) && fCursor == VXCursorDefault) {
      SetTempCursor(1792);
      fKeyHintKey = VK_CONTROL;
    }
  }
  // (The keyboard of layers comes here.)
  UndoRedoKeys(Key, Shift);
  if (NavigationShortcut(Key, Shift))
    Key = 0;
  else
    NavigationKeyDown(Key, Shift);
  DoVirtualKey(Key, KeyDataPress, true);
}

void TVexiloView::KeyUp(uint16_t& Key, TShiftState Shift) {
  TVXView::KeyUp(Key, Shift);
  if (fKeyHintKey != 0 && Key == fKeyHintKey) {
    fKeyHintKey = 0;
    if (fCursor == 1791 || fCursor == 1794 || fCursor == 1792) RestoreCursor();
  }
  DoVirtualKey(Key, KeyDataRelease, false);
}

}  // namespace vexilo
