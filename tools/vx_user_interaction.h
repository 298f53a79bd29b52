// The base of every tool of the view: one virtual operation per notification
// the view hands out, each doing nothing by default, so a tool overrides only
// what it needs. The view reaches its tools through TVXUserInteractionList.
#pragma once

#include <cstdint>

#include "base/vx_types.h"
#include "tools/vx_user_interaction_event.h"
#include "view/vx_pointer_types.h"

namespace vexilo {

class TVexiloView;
class TVXBitmap;

class TVXUserInteraction {
 public:
  explicit TVXUserInteraction(TVexiloView* Parent);
  virtual ~TVXUserInteraction();

  TVXUserInteraction(const TVXUserInteraction&) = delete;
  TVXUserInteraction& operator=(const TVXUserInteraction&) = delete;

  bool Enabled() const { return fEnabled; }
  bool OwnChanges() const { return fOwnChanges; }
  bool CancelOnModeChange() const { return fCancelOnModeChange; }
  TVexiloView* Parent() const { return fParent; }

  // The slots, in their order. X and Y are client coordinates of the view.
  virtual void SetEnabled(bool Value);
  virtual bool MouseDownExclusive(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual bool MouseMoveExclusive(TShiftState Shift, int X, int Y, bool Captured);
  virtual void MouseMove(TShiftState Shift, int X, int Y, bool Captured);
  virtual bool MouseUpExclusive(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseLeave();
  // Enter enacts and Escape cancels, on key down, while the view lets its
  // interactive tools have the keyboard (vkiInteractiveTools).
  virtual void VirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown);
  virtual bool DoubleClickExclusive(int X, int Y);
  virtual bool PopupMenuExclusive(TPoint MousePos);
  virtual void Stylonote(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X, int Y,
                         int Pressure);
  virtual bool PaintRectExclusive(TRect& UpdateRect);
  virtual void PaintRect(TRect& UpdateRect);
  virtual bool PaintBackgroundExclusive(TVXBitmap& Dest);
  virtual bool PaintLayerExclusive(TVXBitmap& Dest, int Layer);
  virtual void BeforePaintBackBuffer(TVXBitmap& BackBuffer);
  virtual void PaintBackBuffer(TVXBitmap& BackBuffer);
  virtual bool NeedBackBufferUpdate();
  virtual bool NeedLayerBox(int idx);
  // A change the tool did not make itself (a new image, a clear, an undo)
  // invalidates whatever it was doing: Reset.
  virtual void ImageChanged(int ChangeSource);
  virtual bool ImageChangedExclusive(int ChangeSource);
  virtual void ImageZoomed(bool ResetViewY);
  virtual void ImageScrolled(bool HorzScroll, bool ScrForward);
  virtual void ControlUpdated();
  virtual void SelectionChanged(bool Sized);
  virtual void ViewChanged(int Change);
  virtual void WaitForImageReady();
  virtual bool Enact();
  virtual void Cancel();
  virtual void Reset();

  // Asks the view to repaint its whole client area.
  void Refresh();
  // Raises the view's OnUserInteraction, if assigned.
  void DoUserInteraction(TVXUserInteractionEvent Event, int Info);
  void SetTempCursor(TCursor Cursor);
  void RestoreCursor();

  // Client coordinates to the current layer's bitmap coordinates and back.
  int XScr2Layer(int X) const;
  int YScr2Layer(int Y) const;
  int XLayer2Scr(int X) const;
  int YLayer2Scr(int Y) const;

 protected:
  bool fEnabled = false;
  // True while the tool writes into the image itself, so that the change it
  // announces does not reset it.
  bool fOwnChanges = false;
  bool fCancelOnModeChange = false;
  TVexiloView* fParent;  // not owned
};

}  // namespace vexilo
