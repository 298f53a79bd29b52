// TVXView: the base of the view controls. It holds the background, border,
// scroll-bar, wheel and lock state and the registered bitmap-change callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/vx_types.h"
#include "view/vx_custom_control.h"
#include "view/vx_mouse_wheel_params.h"
#include "view/vx_view_types.h"

namespace vexilo {

class TVXBitmap;

// Scroll settings of one scroll bar.
class TVXScrollBarParams {
 public:
  // -1: one bitmap pixel (at least one zoomed pixel).
  int LineStep() const { return fLineStep; }
  void SetLineStep(int v) { fLineStep = v; }
  // -1: one image area.
  int PageStep() const { return fPageStep; }
  void SetPageStep(int v) { fPageStep = v; }
  // True: the view follows the thumb while it is dragged.
  bool Tracking() const { return fTracking; }
  void SetTracking(bool v) { fTracking = v; }

  void Assign(const TVXScrollBarParams& Source) { *this = Source; }

 private:
  int fLineStep = -1;
  int fPageStep = -1;
  bool fTracking = true;
};

// Raised before a coordinate (Change 0: ViewX, 1: ViewY) or the zoom (2) is
// applied; newValue is what is about to be applied.
using TVXViewChangingEvent = std::function<void(TVXView* Sender, int Change, double newValue)>;
// Raised after a scroll or an automatic fit (0) or a zoom (1).
using TVXViewChangeEvent = std::function<void(TVXView* Sender, int Change)>;

class TVXView : public TVXCustomControl {
 public:
  explicit TVXView(void* AOwner = nullptr);
  ~TVXView() override;

  // Nesting counters of deferred repaints; the outermost unlock updates.
  virtual void LockPaint();
  virtual int UnlockPaint();
  virtual int NPUnlockPaint();  // decrements without updating
  virtual void LockUpdate();
  virtual int UnlockUpdate();
  int UnlockUpdateEx();  // decrements without updating
  int LockPaintCount() const { return fLockPaint; }
  int LockUpdateCount() const { return fLockUpdate; }

  // Announces a change of the image (ChangeSource: 0 loading, 1 processing,
  // 2 the view itself, 3 layers). Does not repaint.
  virtual void ImageChange(int ChangeSource = 2) {}

  // Bitmap-change callbacks. The handle returned by Register identifies the
  // record; Remove with an unknown or null handle does nothing.
  void* RegisterBitmapChangeEvent(TVXBitmapChangeEvent callbackMethod);
  void RemoveBitmapChangeEvent(void* callbackHandle);
  virtual void CallBitmapChangeEvents(TVXChangeType Change);

  virtual bool HasParentWindow() const;

  // The image shown (nullptr for a view without one).
  virtual TVXBitmap* VXBitmap() const { return nullptr; }

  // Background.
  TColor Background() const { return fBackground; }
  virtual void SetBackground(TColor v);
  TVXBackgroundStyle BackgroundStyle() const { return fBackgroundStyle; }
  void SetBackgroundStyle(TVXBackgroundStyle v);
  TColor BackgroundColor2() const { return fBackgroundColor2; }
  void SetBackgroundColor2(TColor v);
  TColor GradientEndColor() const { return fGradientEndColor; }
  void SetGradientEndColor(TColor v);
  TVXGradientDirection GradientDir() const { return fGradientDir; }
  void SetGradientDir(TVXGradientDirection v);
  int ChessboardSize() const { return fChessboardSize; }
  void SetChessboardSize(int v);
  // Drawn over the background (nullptr: none). SetWallpaper copies the image.
  const TVXBitmap* Wallpaper() const { return fWallpaper.get(); }
  void SetWallpaper(const TVXBitmap* v);
  TVXWallpaperStyle WallpaperStyle() const { return fWallpaperStyle; }
  void SetWallpaperStyle(TVXWallpaperStyle v);

  // Border. bsSingle gives a sunken client edge with Ctl3D, a thin border
  // without; bsNone no border.
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  bool Ctl3D() const { return fCtl3D; }
  void SetCtl3D(bool v);
  int BorderWidth() const;  // pixels of border on each side

  // Scroll bars.
  TScrollStyle ScrollBars() const { return fScrollBars; }
  virtual void SetScrollBars(TScrollStyle v);
  bool ScrollBarsAlwaysVisible() const { return fScrollBarsAlwaysVisible; }
  void SetScrollBarsAlwaysVisible(bool v);
  TVXScrollBarParams& HScrollBarParams() { return fHScrollBarParams; }
  TVXScrollBarParams& VScrollBarParams() { return fVScrollBarParams; }
  // Empty border around the image area, 0..kMaxOuterMargin: a negative value
  // raises EVXException, a larger one is kept at the maximum.
  static constexpr int kMaxOuterMargin = 1 << 24;
  int OuterMargin() const { return fOuterMargin; }
  void SetOuterMargin(int v);
  int MaxZoom() const { return fMaxZoom; }
  void SetMaxZoom(int v) { fMaxZoom = v; }

  // Mouse wheel: plain and with CTRL.
  TVXMouseWheelParams& MouseWheelParams() { return *fMouseWheelParams; }
  void SetMouseWheelParams(const TVXMouseWheelParams& v) { fMouseWheelParams->Assign(v); }
  TVXMouseWheelParams& MouseWheelParamsAlt() { return *fMouseWheelParamsAlt; }
  void SetMouseWheelParamsAlt(const TVXMouseWheelParams& v) { fMouseWheelParamsAlt->Assign(v); }

  TVXUpdateReason UpdateReason() const { return fUpdateReason; }

  // System metrics through the host, or the system defaults without one.
  int SystemMetric(TVXSystemMetric m) const;

  TVXViewChangingEvent OnViewChanging;
  TVXViewChangeEvent OnViewChange;
  TVXMouseEvent OnMouseDown;
  TVXMouseMoveEvent OnMouseMove;
  TVXMouseEvent OnMouseUp;
  TVXKeyEvent OnKeyDown;
  TVXKeyEvent OnKeyUp;
  // The wheel: OnMouseWheel first, then (when it did not handle it) the one
  // of OnMouseWheelUp (turned away from the user) and OnMouseWheelDown.
  TVXMouseWheelEvent OnMouseWheel;
  TVXMouseWheelUpDownEvent OnMouseWheelUp;
  TVXMouseWheelUpDownEvent OnMouseWheelDown;

 protected:
  // The inherited handling of the mouse and the keys: the events above.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  // The wheel events above; true when one of them handled the wheel.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  int NonClientWidth() const override;
  int NonClientHeight() const override;
  int FrameWidth() const override { return BorderWidth(); }
  // Shows or hides a scroll bar on the window and records it.
  void ShowScrollBarOnWindow(TVXScrollBarKind bar, bool show);
  // Calls every callback once with vxctDestroying and frees the list; the
  // destructor of the most derived view calls it while its state is intact.
  void DestroyBitmapChangeEvents();

  int fLockUpdate = 0;
  int fLockPaint = 0;
  TVXUpdateReason fUpdateReason = vxurDefault;

  TColor fBackground = clBtnFace;
  TVXBackgroundStyle fBackgroundStyle = vxbsSolid;
  TColor fBackgroundColor2 = clNone;
  TColor fGradientEndColor = clBtnShadow;
  TVXGradientDirection fGradientDir = gpgVertical;
  int fChessboardSize = 16;
  std::unique_ptr<TVXBitmap> fWallpaper;
  TVXWallpaperStyle fWallpaperStyle = vxwoNormal;
  TBorderStyle fBorderStyle = bsSingle;
  bool fCtl3D = false;

  TScrollStyle fScrollBars = ssBoth;
  bool fScrollBarsAlwaysVisible = false;
  bool fHScrollBarVisible = false;
  bool fVScrollBarVisible = false;
  TVXScrollBarParams fHScrollBarParams;
  TVXScrollBarParams fVScrollBarParams;
  int fOuterMargin = 0;
  int fMaxZoom = 0;

  std::unique_ptr<TVXMouseWheelParams> fMouseWheelParams;
  std::unique_ptr<TVXMouseWheelParams> fMouseWheelParamsAlt;

 private:
  struct TVXBitmapChangeRecord {
    TVXBitmapChangeEvent Callback;
  };
  std::vector<std::unique_ptr<TVXBitmapChangeRecord>> fBmpChange;
};

}  // namespace vexilo
