/*
 * Sets up a drawing pad around one view. It gives the view a design-time layout, then a blank
 * canvas with a brush, an undo limit and pen-pressure options. The canvas can later be resized to
 * the view's client area. Create ends by applying the stored options, which makes the brush the
 * view's mouse interaction.
 */
#include "pad/vx_pad.h"

#include "image/vx_bitmap.h"
#include "proc/vexilo_proc.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {

void TVXPad::LoadViewLayout() {
  TVexiloView& v = fView;
  v.BeginLoading();
  v.SetBounds(0, 0, DesignViewWidth, DesignViewHeight);
  v.SetBackground(clBlack);
  v.SetBorderStyle(bsNone);
  v.MouseWheelParamsAlt().SetAction(vxmwVScroll);
  v.SetMouseInteractGeneral(TVXMouseInteract{miZoom, miScroll});  // Create's paint options replace it
  v.SetSelectionBase(vxsbBitmap);
  v.EndLoading();
}

void TVXPad::Create() {
  TVexiloView& v = fView;
  v.SetAutoShrink(true);
  v.SetBorderStyle(bsNone);
  v.SetZoomFilter(rfFastLinear);
  // Every stroke is one step back; thirty of them are kept.
  v.Proc()->SetUndoLimit(30);
  v.Blank();
  TVXBrushToolInteraction& brush = *v.BrushTool();
  brush.SetBrushSize(50);
  brush.SetBrushColor(255);  // red
  brush.PenEffects()->SetBrushSizeStrength(0.9);
  SetOptions(fOptions);
}

void TVXPad::SetOptions(const TVXPadOptions& Options) {
  fOptions = Options;
  // Unticked, pressure still works while CTRL (opacity) or ALT (size) is held.
  TVXBrushToolInteraction& brush = *fView.BrushTool();
  brush.PenEffects()->SetOpacityEnabled(Options.OpacityEffect ? enTrue : enAuto);
  brush.PenEffects()->SetBrushSizeEnabled(Options.SizeEffect ? enTrue : enAuto);
  brush.SetRightButtonEraser(Options.RightClickErase ? enTrue : enFalse);
  // Each options change sets the brush as the general mouse interaction, replacing the
  // zoom-and-scroll one from the layout.
  fView.SetMouseInteractGeneral(TVXMouseInteract{miBrushTool});
}

bool TVXPad::FitCanvas() {
  TVXBitmap* canvas = fView.VXBitmap();
  const int w = fView.ClientWidth(), h = fView.ClientHeight();
  // An unchanged size returns false before anything is touched, and so does an empty client area.
  if (canvas->Width() == w && canvas->Height() == h) return false;
  if (w < 1 || h < 1) return false;
  canvas->Resize(w, h, 0.0, 255, vxhCenter, vxvCenter);
  fView.Update();
  return true;
}

void TVXPad::Clear() { fView.Clear(); }

void TVXPad::ApplyBrushProps(const TVXBrushPropsResult& Result) {
  TVXBrushPropsLogic::ApplyResult(fView, Result);
  // Invalidated after applying, so the view repaints with the new brush.
  fView.Invalidate();
}

}  // namespace vexilo
