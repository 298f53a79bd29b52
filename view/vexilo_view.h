// TVexiloView: the image view control. It owns one image (a TVXBitmap), shows
// it zoomed and scrolled, and turns the user's input into actions.
//
// One class, its methods split into files by concern:
//   vexilo_view.cpp           construction, image, clearing, change announcements,
//                             cursors and the zone cursor, locks, window events
//   vexilo_view_render.cpp    Update and Paint
//   vexilo_view_geometry.cpp  zoom, placement and coordinate transforms (the
//                             formulas of one axis: vx_view_axis.h)
//   vexilo_view_scroll.cpp    scroll bars and scroll messages
//   vexilo_view_interactions.cpp  the tool list's call sites and interaction modes
//   vexilo_view_pointer.cpp   pen pointer updates (their decisions: vx_pointer_decision.h)
//   vexilo_view_mouse.cpp     mouse presses, moves, releases and leaving, routed to the tools
//   vexilo_view_navigation.cpp  the wheel, step zooms, drag and moving scroll, smooth
//                             scroll and zoom, arrow keys and zoom shortcuts (the step
//                             rules: vx_navigation_steps.h)
//   vexilo_view_undo.cpp      the processing component (undo history) and its keys
//   vexilo_view_dialogs.cpp   the dialogs the view opens through the platform layer
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/vx_resample_filter.h"
#include "base/vx_shortcuts.h"
#include "base/vx_types.h"
#include "image/vx_compositing.h"
#include "platform/vx_dialogs.h"
#include "proc/vexilo_proc.h"
#include "view/vx_geometry_types.h"
#include "view/vx_layer.h"
#include "view/vx_pointer_decision.h"
#include "view/vx_pointer_types.h"
#include "view/vx_view.h"
#include "view/vx_view_axis.h"
#include "view/vx_view_types.h"
// user interactions: tools/
#include "tools/vx_user_interaction_list.h"
#include "view/vx_interact_modes.h"

namespace vexilo {

class TVXBitmap;
class TVXCropToolInteraction;
class TVXTransformToolInteraction;
class TVXBrushToolInteraction;
class TVXRetouchToolInteraction;
class TVXCloneToolInteraction;
class TVXRotateToolInteraction;
class TVXFillToolInteraction;

class TVXGDICanvas;

// The background may be drawn by the application instead (Handled = true).
using TVXOnDrawBackground =
    std::function<void(TVXView* Sender, TVXGDICanvas* ACanvas, TRect& ARect, bool& Handled)>;
using TVXOnDrawCanvas = std::function<void(TVXView* Sender, TVXGDICanvas* ACanvas, TRect& ARect)>;

// The window timer of the selection painter and the delayed full-quality render.
constexpr int VXDrawSelTimerId = 1;
constexpr int VXDrawSelTimerInterval = 210;
// The timers of the smooth scroll and zoom, and their interval.
constexpr int VXSmoothScrollTimerId = 2;
constexpr int VXSmoothZoomTimerId = 3;
constexpr int VXSmoothTimerInterval = 30;

// Private messages the view posts to itself.
constexpr uint32_t VXM_REFRESHTOOLBARS = WM_USER + 0x0F01;  // refresh the hover toolbars

// The view's cursors: numbers 1778 to 1817; 1785 is the default.
constexpr TCursor VXCursorFirst = 1778;
constexpr TCursor VXCursorLast = 1817;
constexpr TCursor VXCursorDefault = 1785;

class TVexiloView : public TVXView {
 public:
  // Creates the view without a window; AttachHost gives it one.
  explicit TVexiloView(void* AOwner = nullptr);
  ~TVexiloView() override;

  // ---- the image ----
  TVXBitmap* VXBitmap() const override { return fVXBitmap.get(); }
  // True while the bitmap may be used. ForceImage waits for a pending load
  // first (loads are synchronous here, so there is nothing to wait for).
  bool IsVXBitmapValid(bool ForceImage = false) const { return fVXBitmapValid; }
  // An image has been set since the last Blank.
  bool ImageHasContent() const { return fImageHasContent; }
  bool Modified() const { return fModified; }
  void SetModified(bool v) { fModified = v; }

  // Fills the image with Background and drops its alpha, keeping its size.
  void Clear();
  // Makes the image 1 x 1 and clears it.
  void Blank();
  // Removes all layers but the image, then Blank.
  void ClearAll();
  // Removes the layers above the image (and with ClearLayer0 also clears it).
  void LayersClear(bool ClearLayer0);
  void ImageChange(int ChangeSource = 2) override;

  // ---- layers (layer 0 is the image) ----
  int LayersCount() const { return static_cast<int>(fLayers.size()); }
  TVXLayer* Layers(int i) const { return fLayers[static_cast<size_t>(i)].get(); }
  int LayersCurrent() const { return fLayersCurrent; }

  TVXLayerOptions LayerOptions() const { return fLayerOptions; }
  void SetLayerOptions(TVXLayerOptions v) { fLayerOptions = v; }

  // ---- the processing component: the undo history (vexilo_view_undo.cpp) ----
  // Created on first read, attached to this view and given the view's undo
  // events; destroyed with the view.
  TVexiloProc* Proc();
  // Assigning them also assigns the component's.
  const TVXSaveUndoEvent& OnSaveUndo() const { return fOnSaveUndo; }
  void SetOnSaveUndo(TVXSaveUndoEvent v);
  const TVXOnUndoRedoEvent& OnUndoRedo() const { return fOnUndoRedo; }
  void SetOnUndoRedo(TVXOnUndoRedoEvent v);

  // ---- the back buffer (the client area composed off-screen) ----
  TVXBitmap* BackBuffer() const { return fBackBuffer.get(); }
  // What the filtered render of the image keeps between paints; freed when
  // the image is drawn unfiltered and with the view.
  const TVXRenderCache& RenderCache() const { return fRenderCache; }

  // ---- properties ----
  void SetBackground(TColor v) override;
  TResampleFilter ZoomFilter() const { return fZoomFilter; }
  void SetZoomFilter(TResampleFilter v);
  TResampleFilter ActiveZoomFilter() const { return fActiveZoomFilter; }
  bool DelayZoomFilter() const { return fDelayZoomFilter; }
  void SetDelayZoomFilter(bool v) { fDelayZoomFilter = v; }
  bool AutoShrink() const { return fAutoShrink; }
  void SetAutoShrink(bool v);
  bool AutoStretch() const { return fAutoStretch; }
  void SetAutoStretch(bool v);
  TVXDisplayOptions DisplayOptions() const { return fDisplayOptions; }
  void SetDisplayOptions(TVXDisplayOptions v) { fDisplayOptions = v; }
  TVXSelectionBase SelectionBase() const { return fSelectionBase; }
  void SetSelectionBase(TVXSelectionBase v) { fSelectionBase = v; }
  TColor BackgroundOuter() const { return fBackgroundOuter; }
  void SetBackgroundOuter(TColor v);
  int MinBitmapSize() const { return fMinBitmapSize; }
  void SetMinBitmapSize(int v) { fMinBitmapSize = v; }
  bool EnableAlphaChannel() const { return fEnableAlphaChannel; }
  void SetEnableAlphaChannel(bool v);
  bool EnableShiftKey() const { return fEnableShiftKey; }
  void SetEnableShiftKey(bool v) { fEnableShiftKey = v; }
  bool EnableInteractionHints() const { return fEnableInteractionHints; }
  void SetEnableInteractionHints(bool v) { fEnableInteractionHints = v; }

  // The client size with a window in a parent; without one the control size
  // when vxdoPaintWhenOffScreen is set, else 50.
  int ClientWidth() const override;
  int ClientHeight() const override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // ---- cursors ----
  TCursor Cursor() const { return fCursor; }
  void SetCursor(TCursor v);
  bool AutoCursors() const { return fAutoCursors; }
  void SetAutoCursors(bool v) { fAutoCursors = v; }
  // A cursor shown until RestoreCursor; with bOnMouseDown also screen-wide.
  void SetTempCursor(TCursor Value, bool bOnMouseDown = false);
  void RestoreCursor();

  // ---- the zone cursor (an outline drawn by the view around the mouse) ----
  TVXCursorShape ZoneCursor() const { return fZoneCursor; }
  void SetZoneCursor(TVXCursorShape v);
  // One integer: the width when width = height, else width * 10000 + height.
  int ZoneCursorSize() const;
  void SetZoneCursorSize(int v);
  // The outline in force, set by the tools.
  void SetCurrentZoneCursor(TVXCursorShape Shape, int Width, int Height, const TVXBitmap* Bitmap = nullptr);
  void SetZoneCursorBitmap(const TVXBitmap* CursorBitmap);
  TVXCursorShape CurrZoneCursor() const { return fCurrZoneCursor; }
  TPoint CurrZoneCursorSize() const { return fCurrZoneCursorSize; }
  const TVXBitmap* CurrZoneCursorBitmap() const { return fCurrZoneCursorBitmap.get(); }
  TRect LastZoneCursorRect() const { return fLastZoneCursorRect; }

  // ---- update and paint (vexilo_view_render.cpp) ----
  // The update pass: geometry, scroll bars, tools; marks the back buffer
  // stale and invalidates the whole control.
  void Update() override;
  // Update without the invalidation.
  void UpdateNoPaint();
  // Re-renders the buffer inside rclip at the next paint (now with UpdateNow).
  void UpdateRect(const TRect& rclip, bool UpdateNow = false);
  bool IsUpdating() const { return fIsUpdating; }
  // The paint pass for the rectangle rc (end-exclusive client coordinates):
  // re-renders the back buffer there when it is stale, lets the tools draw,
  // and copies it to the window surface.
  void PaintRect(const TRect& rc);
  // The client rectangle the paint pass in progress renders (end-exclusive);
  // the whole client area outside a paint pass. Tools drawing on the back
  // buffer need not draw beyond it.
  TRect PaintingRect() const;
  // Renders the layers (and the background) into ABitmap, a client-sized
  // vx24RGB bitmap; UpdRect (inclusive corners, nullptr: all) limits the
  // pixels written.
  virtual void PaintToEx(TVXBitmap* ABitmap, const TRect* UpdRect, bool drawBackground, bool drawGadgets);
  // Copies the drawn image area of the back buffer (OffsetX, OffsetY, its
  // drawn size) to (0, 0) of the canvas, or into Dest, allocated to that size.
  // Neither re-renders the buffer.
  void DrawTo(TVXGDICanvas& Canvas);
  void DrawTo(TVXBitmap* Dest);
  // The view's background on any canvas, over (0, 0, iWidth, iHeight); -1
  // stands for the control's width or height.
  void DrawBackgroundToCanvas(TVXGDICanvas& ACanvas, int iWidth = -1, int iHeight = -1);
  // Draws the outline Shape (or CursorBitmap, scaled to SizeX x SizeY) around
  // CenterPt with the inverting pen, and the cross hair; returns the client
  // rectangle covered, (0, 0, 0, 0) when nothing was drawn.
  TRect PaintZoneCursor(TVXGDICanvas& Canvas, TVXCursorShape Shape, const TPoint& CenterPt, int SizeX, int SizeY,
                        bool DrawCrossHair, const TVXBitmap* CursorBitmap);
  // The timer of the selection painter (and of the delayed full-quality
  // render): > 0 a fixed interval in ms; < 0 adapts to the drawing time.
  int DelayTimer() const { return fDelayTimer; }
  void SetDelayTimer(int v);
  bool DrawSelTimerEnabled() const { return fDrawSelTimerEnabled; }
  bool VisibleSelection() const { return fVisibleSelection; }
  void SetVisibleSelection(bool v);
  // The blurred copy of the image behind vxbsBlurredImage.
  const TVXBitmap* LiveBackground() const { return fLiveBackground.get(); }

  // ---- events ----
  TVXNotifyEvent OnImageChange;
  TVXImageChangeExEvent OnImageChangeEx;
  TVXSetCursorEvent OnSetCursor;
  TVXStylonote OnPointer;
  TVXPointerExEvent OnPointerEx;
  // Pen moves and hovers not reported because they repeated the last update.
  uint64_t HostPointerRepeatsDropped() const override { return fPointerRepeatsDropped; }
  TVXNotifyEvent OnPaint;           // after each paint
  TVXNotifyEvent OnDrawBackBuffer;  // after the buffer was re-rendered
  // May draw the background instead of the view (Handled = true).
  TVXOnDrawBackground OnDrawBackground;
  // Draws on the window after the overlays.
  TVXOnDrawCanvas OnDrawCanvas;

 protected:
  void Paint() override;
  void WMTimer(int Id) override;
  void WMSize() override;
  void DoEnter() override;
  void DoExit() override;
  void CreateWnd() override;
  // A pen update: the event, button, modifiers, client position and pressure
  // go to OnPointer, OnPointerEx and the tools (vexilo_view_pointer.cpp).
  void WMPointerUpdate(uintptr_t WParam, intptr_t LParam) override;

  // The zone cursor is drawn by the view (a tool's outline is in force).
  bool ZoneCursorDrawn() const { return fCurrZoneCursor != vxcsDefault; }

  // ---- owned objects ----
  std::unique_ptr<TVXBitmap> fVXBitmap;
  std::vector<std::unique_ptr<TVXLayer>> fLayers;
  int fLayersCurrent = 0;
  std::unique_ptr<TVXBitmap> fBackBuffer;
  std::unique_ptr<TVexiloProc> fVexiloProc;  // nil until Proc is first read
  TVXSaveUndoEvent fOnSaveUndo;
  TVXOnUndoRedoEvent fOnUndoRedo;
  TVXLayerOptions fLayerOptions = DefaultLayerOptions();

  // ---- image state ----
  bool fVXBitmapValid = true;
  bool fImageHasContent = false;
  bool fModified = false;
  TVXSelectionBase fSelectionBase = vxsbClientArea;
  int fBitmapWidth = 0, fBitmapHeight = 0;  // size seen by the last Update

  // ---- cursors ----
  TCursor fCursor = VXCursorDefault;
  TCursor fLCursor = VXCursorDefault;
  TCursor fWasScreenCursor = -1;  // -1: no screen cursor saved
  bool fAutoCursors = false;
  bool fCursorApplied = false;  // the first paint applies the cursor once
  TVXCursorShape fZoneCursor = vxcsDefault;
  TPoint fZoneCursorSize{50, 50};
  TVXCursorShape fCurrZoneCursor = vxcsDefault;
  TPoint fCurrZoneCursorSize{50, 50};
  std::unique_ptr<TVXBitmap> fCurrZoneCursorBitmap;
  TRect fLastZoneCursorRect;

  // ---- display ----
  TResampleFilter fZoomFilter = rfNone;
  TResampleFilter fActiveZoomFilter = rfNone;
  bool fDelayZoomFilter = false;
  bool fAutoShrink = false;
  bool fAutoStretch = false;
  bool fTempDisableAutoFit = false;  // the automatic fit is suspended after a zoom change
  TVXDisplayOptions fDisplayOptions{vxdoMaintainAROnZoomSelect};
  TColor fBackgroundOuter = clNone;
  int fMinBitmapSize = 2;
  bool fEnableAlphaChannel = true;
  bool fEnableShiftKey = true;
  bool fEnableInteractionHints = true;

  // ---- rendering state ----
  bool fUpdateBackBuffer = true;   // re-render the buffer before copying it
  bool fFullUpdateRequest = true;  // the next paint covers the whole client area
  bool fUpdateInvalidate = true;   // Update invalidates the window at its end
  bool fBlockPaint = false;        // suppresses that invalidation
  bool fIsUpdating = false;
  bool fUpdateInsideUpdate = false;
  bool fNeedUpdateLiveBackground = true;
  TRect fPendingInvalidateRect;
  TRect fPaintingRect;  // empty outside a paint pass

  // ---- pen pointer state ----
  TVXPointerState fPointerState;
  uint64_t fPointerRepeatsDropped = 0;

 private:
  void ResetZoneCursorToProperties();

  // ---- rendering (vexilo_view_render.cpp) ----
  // Background into the buffer: ImageAreaOnly / Inner restrict it to the
  // image area; Color clNone is the view's own background.
  void RenderBackground(TVXBitmap& ABitmap, const TRect* UpdRect, bool ImageAreaOnly, bool Inner, TColor Color,
                        bool ShowsThrough);
  void FillBackgroundOn(TVXGDICanvas& Canvas, const TRect& Target, TColor Color);
  void UpdateLiveBackground();
  // The selection painter; it also runs the stability countdown.
  void PaintSelection(bool TimerTick);
  void SetDrawSelTimerEnabled(bool v);
  std::unique_ptr<TVXBitmap> fLiveBackground;
  TVXRenderCache fRenderCache;
  bool fDrawSelTimerEnabled = false;
  int fDelayTimer = -20;
  bool fVisibleSelection = true;

  // ---- geometry: view/vexilo_view_geometry.cpp ----
  // Zoom, automatic fit, placement of the image in the client area, the
  // scroll position and bars, and the transforms between client and bitmap
  // coordinates. Zoomed space is the bitmap scaled by the zoom; ViewX / ViewY
  // are the zoomed-space coordinates of the first visible column and row.
 public:
  // Zoom in percent (100: one screen pixel per bitmap pixel). Zoom is ZoomX;
  // setting it changes both axes. Values of 0 or less are ignored.
  double Zoom() const { return fX.Zoom; }
  // The smallest zoom the view shows, in percent: the automatic fit's floor,
  // and where smaller positive zooms given to the setters are raised to.
  static constexpr double kMinZoom = 0.01;
  void SetZoom(double v) { ChangeZoom(vxzaBoth, false, true, v); }
  double ZoomX() const { return fX.Zoom; }
  void SetZoomX(double v) { ChangeZoom(vxzaX, false, true, v); }
  double ZoomY() const { return fY.Zoom; }
  void SetZoomY(double v) { ChangeZoom(vxzaY, false, true, v); }
  int ViewX() const { return fX.View; }
  void SetViewX(int v) { SetViewXY(v, VX_KEEP_VIEW); }
  int ViewY() const { return fY.View; }
  void SetViewY(int v) { SetViewXY(VX_KEEP_VIEW, v); }

  TVXFitMode FitMode() const { return fFitMode; }
  void SetFitMode(TVXFitMode v);
  double FitCropping() const { return fFitCropping; }
  void SetFitCropping(double v);
  // The automatic fit is suspended by a zoom change until AutoShrink,
  // AutoStretch or Fit (or a newly loaded image) resumes it.
  bool TempDisableAutoFit() const { return fTempDisableAutoFit; }
  TVXHAlign ImageHorizAlignment() const { return fImageHorizAlignment; }
  void SetImageHorizAlignment(TVXHAlign v);
  TVXVAlign ImageVertAlignment() const { return fImageVertAlignment; }
  void SetImageVertAlignment(TVXVAlign v);
  bool Center() const { return fImageHorizAlignment == vxhCenter && fImageVertAlignment == vxvCenter; }
  void SetCenter(bool v);

  // Client position of the first drawn image column / row, and the visible
  // extent of the zoomed image.
  int OffsetX() const { return fX.Off; }
  int OffsetY() const { return fY.Off; }
  int ExtentX() const { return fX.Ext; }
  int ExtentY() const { return fY.Ext; }
  // The area the image is placed in: the client area less margins and rulers.
  int ImageAreaWidth() const;
  int ImageAreaHeight() const;
  // Ruler areas; rulers are not shown by this view, so all are 0.
  int RulerAreaLeft() const { return 0; }
  int RulerAreaTop() const { return 0; }
  int RulerAreaRight() const { return 0; }
  int RulerAreaBottom() const { return 0; }
  // The layers' bounding rectangle in bitmap space (the image for one layer).
  const TVXRectangle& LayersRect() const { return fLayersRect; }
  int MaxLayerWidth() const { return fLayersRect.width; }
  int MaxLayerHeight() const { return fLayersRect.height; }
  int IdealComponentWidth() const;
  int IdealComponentHeight() const;
  int IdealImageWidth() const;
  int IdealImageHeight() const;
  // The visible part of the bitmap (end-exclusive). Setting zooms and scrolls
  // so that r, widened to the proportions of the image area, fills the view.
  TRect VisibleBitmapRect() const;
  void SetVisibleBitmapRect(const TRect& r);


  // Scroll position. VX_KEEP_VIEW keeps a coordinate; both are clamped.
  void SetViewXY(int x, int y);
  void GetMaxViewXY(int& mx, int& my) const;
  void GetMinViewXY(int& mx, int& my, bool AllowNegative) const;
  // Scroll commands of the bars (and of callers); true when the view moved.
  bool DoHorizScroll(TVXScrollCommand command, int Position);
  bool DoVertScroll(TVXScrollCommand command, int Position);
  // Either of the two on one axis (Horz: the horizontal one).
  bool DoAxisScroll(bool Horz, TVXScrollCommand command, int Position);

  // Client <-> bitmap coordinates. Screen-to-bitmap results are not clamped.
  int XScr2Bmp(int x, bool CurrentLayer = false) const;
  int YScr2Bmp(int y, bool CurrentLayer = false) const;
  int XBmp2Scr(int x, bool CurrentLayer = false) const;
  int YBmp2Scr(int y, bool CurrentLayer = false) const;
  TRect RectScr2Bmp(const TRect& R) const;
  TRect RectBmp2Scr(const TRect& R) const;

  // The zoom that fits the image with the given crop factor (0: whole image).
  double GetIdealZoom(double Cropping) const;
  // The zoom the automatic fit applies.
  double GetIdealZoom(bool CanStretch, bool CanShrink, TVXFitMode AFitMode) const;
  // Per-axis fill zooms.
  void GetIdealZoom(double& x, double& y, bool IgnoreScrollBars) const;
  void CalcEdges(int& LeftEdge, int& TopEdge, int& RightEdge, int& BottomEdge, bool NoVertSB,
                 bool NoHorizSB) const;

  void Fit(bool StretchSmall = false, double Cropping = 0);
  void Stretch();
  void FitToWidth();
  void FitToHeight();
  // Zooms keeping the client point (x, y) in place, or (Center) moving it to
  // the middle of the image area.
  void ZoomAt(int x, int y, double ZoomVal, bool ACenter = false);
  void CenterImage();
  // axes: which zooms; ImageZoomedFlag is handed to the tools' ImageZoomed;
  // Full: the whole procedure of the property setters, else only ApplyZoom.
  void ChangeZoom(TVXZoomAxes axes, bool ImageZoomedFlag, bool Full, double value);

  // Destination (client) and source (bitmap) rectangles of the drawn image.
  void GetRenderRectangles(int& xDst, int& yDst, int& dxDst, int& dyDst, int& xSrc, int& ySrc,
                           int& dxSrc, int& dySrc);
  // The drawn image area recomputed from the current zoom and view.
  void UpdateLayersRect();
  virtual void UpdatePlacement();
  void UpdateRenderRects();
  // First zoomed column / row of the bitmap pixel at zoomed position v.
  int SnapViewX(int v) const;
  int SnapViewY(int v) const;

  // The lookup tables, for the renderer: client x - OffsetX -> bitmap column
  // (XScr2BmpSize entries), bitmap column - source x -> first client column
  // - OffsetX (XBmp2ScrSize entries). nullptr when absent.
  const int32_t* XScr2BmpTable() const { return fX.Scr2Bmp; }
  const int32_t* YScr2BmpTable() const { return fY.Scr2Bmp; }
  const int32_t* XBmp2ScrTable() const { return fX.Bmp2Scr; }
  const int32_t* YBmp2ScrTable() const { return fY.Bmp2Scr; }
  int XScr2BmpSize() const { return fX.Scr2BmpSize; }
  int YScr2BmpSize() const { return fY.Scr2BmpSize; }
  int XBmp2ScrSize() const { return fX.Bmp2ScrSize; }
  int YBmp2ScrSize() const { return fY.Bmp2ScrSize; }
  // The global tables over the whole zoomed image (zoomed column -> bitmap
  // column; bitmap column -> first zoomed column).
  const std::vector<int32_t>& GXScr2Bmp() const { return fX.GScr2Bmp; }
  const std::vector<int32_t>& GYScr2Bmp() const { return fY.GScr2Bmp; }
  const std::vector<int32_t>& GXBmp2Scr() const { return fX.GBmp2Scr; }
  const std::vector<int32_t>& GYBmp2Scr() const { return fY.GBmp2Scr; }
  // Timer ticks left before the view counts as stable after a zoom or scroll.
  int ViewStable() const { return fViewStable; }

 protected:
  // Zooms keeping the centre of the image area in place; clamps the view.
  void ApplyZoom(TVXZoomAxes axes, double Z);
  void CalcSourceRect();
  void BuildLookupTables();
  // The steps of Update that belong to the geometry, in its order: the
  // automatic fit, and (with a window in a parent) the view clamp with the
  // scroll bars and one nested Update when they changed the client size.
  void UpdateAutoFit();
  void UpdateViewAndScrollBars();
  void UpdateScrollBars();
  // After a change of the view: rulers, tools, OnViewChange, callbacks (vxctView).
  void DoViewChange(int Change);
  void DoViewChanging(int Change, double newValue);
  // Arms the countdowns that make the next renders fast after a zoom or scroll.
  void ArmStableCounters(bool ZoomChange);
  // Ends a smooth scroll (vexilo_view_navigation.cpp): every zoom change does.
  void StopSmoothScroll();
  void WMHScroll(int Code, int Pos) override;
  void WMVScroll(int Code, int Pos) override;
  // A scroll message of the horizontal (Horz) or vertical bar.
  void ScrollMessage(bool Horz, int Code, int Pos);

  // Zoom, scroll position, placement, source span and lookup tables of each axis.
  TVXViewAxis fX, fY;
  TVXRectangle fLayersRect;
  TVXFitMode fFitMode = vxfmBoth;
  double fFitCropping = 0;
  TVXHAlign fImageHorizAlignment = vxhCenter;
  TVXVAlign fImageVertAlignment = vxvCenter;
  int fViewStable = 0, fSelStable = 0;
  int fDelayZoomTicks = 4, fDelayAniSelTicks = 2;
  // ---- end geometry ----

  // ---- navigation: view/vexilo_view_navigation.cpp ----
  // Moving around the image without a tool: the wheel, zoom steps, click and
  // double-click zoom, drag scroll, moving scroll, smooth scroll and zoom,
  // the arrow keys. The rules themselves: vx_navigation_steps.h.
 public:
  // One zoom step in or out (NextZoomStep, capped by MaxZoom when zooming in).
  // FitAndFullOnly: only to the fit zoom or to 100. (X, Y) is the client
  // point kept in place; no point zooms about the centre: for ZoomIn both
  // coordinates -1, for ZoomOut either of them.
  void ZoomIn(bool FitAndFullOnly = false, int X = -1, int Y = -1);
  void ZoomOut(bool FitAndFullOnly = false, int X = -1, int Y = -1);
  static double NextZoomStep(bool ZoomIn, double Current, double Ideal);
  // Animated scrolling and zooming on 30 ms timers; a call while one runs
  // gives it a new target. (ZoomX, ZoomY): the anchor, (-1, -1) the centre.
  // A zoom of 0 or less is ignored as by Zoom; NaN or infinity raises.
  void SetViewXYSmooth(int x, int y);
  void SetZoomSmooth(double Zoom, int ZoomX, int ZoomY);
  bool SmoothScrollRunning() const { return fSmoothScrollTimer != nullptr && fSmoothScrollTimer == Host(); }
  bool SmoothZoomRunning() const { return fSmoothZoomTimer != nullptr && fSmoothZoomTimer == Host(); }
  // View pixels moved per mouse pixel when drag-scrolling (finite, else raises).
  double MouseScrollRate() const { return fMouseScrollRate; }
  void SetMouseScrollRate(double v);
  // Divisors of the smooth steps; 0 scrolls or zooms at once. Negative raises.
  int SmoothScrollValue() const { return fSmoothScrollValue; }
  void SetSmoothScrollValue(int v);
  int SmoothZoomValue() const { return fSmoothZoomValue; }
  void SetSmoothZoomValue(int v);
  // The application's context menus. The view shows none itself; while one
  // is assigned a right click does not zoom out.
  void* PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(void* Menu) { fPopupMenu = Menu; }
  std::vector<void*>& PopupMenus() { return fPopupMenus; }

  TVXZoomEvent OnZoomIn;
  TVXZoomEvent OnZoomOut;
  TVXFinishSmoothTaskEvent OnFinishSmoothTask;
  TVXSpecialKeyEvent OnSpecialKey;

 protected:
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // The arrow keys; true when the view took the key.
  bool NavigationKeyDown(uint16_t Key, TShiftState Shift);
  // The zoom shortcuts of the global table (zoom in, out, reset); true when
  // one ran, which consumes the key.
  bool NavigationShortcut(uint16_t Key, TShiftState Shift);
  // The smooth scroll and zoom timers; true when Id was one of them.
  bool NavigationTimer(int Id);
  // Raises OnZoomIn / OnZoomOut with the application's SelectionBase in force.
  void DoZoomEvent(const TVXZoomEvent& Event, double& NewZoom);
  // Applies a zoom about the anchor (X, Y), smoothly with miSmoothZoom.
  void ZoomAtStep(double z, int X, int Y);
  void StepSmoothScroll();
  void StepSmoothZoom();
  void FinishSmoothZoom();
  // Kills the smooth timers on the window before the view leaves it.
  void KillSmoothTimers();

  double fMouseScrollRate = 1.0;
  int fSmoothScrollValue = 8;
  // The host that runs each smooth timer (nullptr: none). A timer on another
  // host than the current one (the view moved) counts as none.
  TVXHost* fSmoothScrollTimer = nullptr;
  int fSmoothScrollDestX = 0, fSmoothScrollDestY = 0;
  int fSmoothZoomValue = 8;
  TVXHost* fSmoothZoomTimer = nullptr;
  double fSmoothZoomDest = 100;
  TPoint fSmoothZoomPos{-1, -1};
  void* fPopupMenu = nullptr;
  std::vector<void*> fPopupMenus;
  // ---- end navigation ----

  // ---- user interactions: tools/ ----
  // (view/vexilo_view_interactions.cpp) The list of tools and the mouse and
  // key modes that switch them. Declared last so the tools go before the image.
 public:
  // The list, created with the view; it holds the layer-creation and
  // layer-points interactions from the start, then each tool in the order of
  // first access.
  TVXUserInteractionList* UserInteractions() const { return fUserInteractions.get(); }
  TVXUserInteractionList* InteractionList() const { return fUserInteractions.get(); }

  // Tools, created and appended to the list on first read.
  TVXCropToolInteraction* CropTool();
  TVXTransformToolInteraction* TransformTool();
  TVXBrushToolInteraction* BrushTool();
  TVXRetouchToolInteraction* RetouchTool();
  TVXCloneToolInteraction* CloneTool();
  TVXRotateToolInteraction* RotateTool();
  TVXFillToolInteraction* FillTool();
  // The brush, retouch or clone tool exists and is enabled.
  bool IsAnyCursorToolEnabled() const;
  // Cancels every tool in progress.
  void CancelTools();
  // Opens the brush properties dialog for the active brush-like tool (with
  // ApplyAll its settings go to the brush, retouch and clone tools alike);
  // true, and the view repainted, when the user pressed OK. False without a
  // dialog installed (headless).
  bool BrushShowPropertiesDialog(bool ApplyAll);

  // What a mouse drag does. Setting a different set cancels the tools,
  // resets the zone cursor, normalises the set (one exclusive mode wins) and
  // enables exactly the tools it names.
  TVXMouseInteract MouseInteractGeneral() const { return fMsInteractGeneral; }
  virtual void SetMouseInteractGeneral(TVXMouseInteract Value);
  TVXMouseInteract MouseInteract() const { return fMsInteractGeneral; }
  void SetMouseInteract(TVXMouseInteract Value) { SetMouseInteractGeneral(Value); }
  // Which groups of keys the view and its tools take; all six by default.
  TVXKeyInteract KeyInteract() const { return fKeyInteract; }
  virtual void SetKeyInteract(TVXKeyInteract Value);

  // Modifier keys treated as held (see TVXShiftLock).
  TVXShiftLocks ShiftKeyLock() const { return fShiftKeyLock; }
  void SetShiftKeyLock(TVXShiftLocks Value) { fShiftKeyLock = Value; }
  // Soft (feathered) previews of a stroke wait until the pointer has rested
  // for the selection stability countdown, so that moving stays cheap.
  bool DelayDisplaySelection() const { return fDelayDisplaySelection; }
  void SetDelayDisplaySelection(bool Value) { fDelayDisplaySelection = Value; }
  // Ticks left of the selection stability countdown; Restart arms it again.
  int SelStable() const { return fSelStable; }
  void RestartSelStable();

  // What the user is dragging now.
  TVXInteractionState InteractionState() const;

  // The pending invalidation: the client areas the view and its tools collect
  // during one input event, repainted together at its end. Adding an empty
  // rectangle (left and right both 0) does nothing; Flush invalidates the
  // pending rectangle (when not empty) and empties it.
  void AddPendingInvalidate(const TRect& R);
  void ResetPendingInvalidate() { fPendingInvalidateRect = TRect{}; }
  void FlushPendingInvalidate();
  TRect PendingInvalidateRect() const { return fPendingInvalidateRect; }

  // Call sites for the geometry and rendering code, each telling the
  // interactions one thing in the order the tools rely on.
  void NotifyImageZoomed(bool ResetViewY);                  // after a zoom change
  void NotifyImageScrolled(bool HorzScroll, bool ScrForward);  // from DoHorizScroll / DoVertScroll
  void NotifyViewChanged(int Change);                        // from the view-change notification
  void NotifyControlUpdated();                               // from Update
  void NotifySelectionChanged(bool Sized);                   // after a selection change
  void NotifyWaitForImageReady();                            // from WaitForImageReady
  // The paint pass, in this order: ToolsNeedBackBufferUpdate (true forces
  // the buffer to be rendered from the image), ToolsBeforePaintBackBuffer, the
  // image into the buffer if needed (the background painter first offers
  // ToolsPaintBackgroundExclusive, the layer painter ToolsPaintLayerExclusive
  // and ToolsNeedLayerBox per layer), ToolsPaintBackBuffer (tools draw on the
  // buffer), ToolsPaintRectExclusive (if claimed, the buffer is not copied to
  // the window), and last ToolsPaintRect (tools draw on the window surface).
  bool ToolsNeedBackBufferUpdate();
  void ToolsBeforePaintBackBuffer(TVXBitmap& BackBuffer);
  void ToolsPaintBackBuffer(TVXBitmap& BackBuffer);
  bool ToolsPaintRectExclusive(TRect& UpdateRect);
  void ToolsPaintRect(TRect& UpdateRect);
  bool ToolsPaintBackgroundExclusive(TVXBitmap& Dest);
  bool ToolsPaintLayerExclusive(TVXBitmap& Dest, int Layer);
  bool ToolsNeedLayerBox(int idx);

  // Tools tell the application what they do.
  TVXUserInteractionNotify OnUserInteraction;
  // Every key press and release, after the tools have seen it.
  // A dialog of the view is about to be shown (see platform/vx_dialogs.h).
  TVXShowDialogEvent OnShowDialog;
  TVXVirtualKeyEvent OnVirtualKey;
  // A key press matched one of the global keyboard shortcuts; clearing Allow
  // keeps the view from acting on it.
  std::function<void(TVXView* Sender, TShortCut Shortcut, bool& Allow)> OnKeyboardShortcut;

  // The last button press (client coordinates) and the view origin then.
  TPoint MouseDownPos() const { return TPoint{fMouseDownX, fMouseDownY}; }
  TPoint MouseDownViewPos() const { return TPoint{fMDViewX, fMDViewY}; }
  TPoint LastMouseMovePos() const { return TPoint{fLastMouseMoveX, fLastMouseMoveY}; }

 protected:
  // The key path: the tools' VirtualKey, then OnVirtualKey.
  void DoVirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown);
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  // Whether the key press is the global shortcut Which (never when that is
  // scNone) and OnKeyboardShortcut allows it; the caller then acts and
  // consumes the key.
  bool TakeShortcut(TVXKeyboardShortcut Which, uint16_t Key, TShiftState Shift);
  // The undo and redo shortcuts walk the history one step (vexilo_view_undo.cpp)
  // while the view has the focus, takes layer editing keys and has a current
  // layer; a key taken is consumed (set to 0).
  void UndoRedoKeys(uint16_t& Key, TShiftState Shift);

  // ---- mouse routing (vexilo_view_mouse.cpp) ----
  // Each handler raises the control's event, then offers the input to the
  // tools' exclusive call, runs the view's own modes only when no tool took
  // it, and always ends with the tools' broadcast call.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  // The view's own handling of a press no tool took: drag-scrolling shows
  // its hand cursor here (the drag itself is the navigation's).
  virtual void OwnModesMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The view's own handling of a move no tool took; true when it asked for a
  // repaint of the whole control (then the zone cursor is not tracked).
  virtual bool OwnModesMouseMove(TShiftState Shift, int X, int Y);
  // The view's own handling of a release no tool took.
  virtual void OwnModesMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  // The view's own handling of a double click no tool took; true when it
  // used it (the release that follows is then ignored).
  virtual bool OwnModesDblClick(TShiftState Shift, int X, int Y);
  // Scrolling by the mere position of the mouse, after every move.
  virtual void MovingScroll(TShiftState Shift, int X, int Y);

 private:
  static std::unique_ptr<TVXUserInteractionList> CreateUserInteractions(TVexiloView* View);
  // Enables or disables one tool for a mode set, creating it only when enabled.
  template <typename T>
  void EnableToolFor(T*& tool, T* (TVexiloView::*getter)(), bool on);

  std::unique_ptr<TVXUserInteractionList> fUserInteractions{CreateUserInteractions(this)};
  TVXCropToolInteraction* fCropTool = nullptr;  // the view's own references; the list owns them
  TVXBrushToolInteraction* fBrushTool = nullptr;
  TVXRetouchToolInteraction* fRetouchTool = nullptr;
  TVXCloneToolInteraction* fCloneTool = nullptr;
  TVXRotateToolInteraction* fRotateTool = nullptr;
  TVXFillToolInteraction* fFillTool = nullptr;
  TVXTransformToolInteraction* fTransformTool = nullptr;
  TVXMouseInteract fMsInteractGeneral;
  TVXMouseInteract fPrevMsInteractGeneral;  // the last set applied without miColorPicker
  TVXKeyInteract fKeyInteract = AllKeyInteract();
  TVXShiftLocks fShiftKeyLock;
  bool fDelayDisplaySelection = false;
  int fMouseDownX = 0, fMouseDownY = 0;  // the last press
  int fMDViewX = 0, fMDViewY = 0;        // ViewX, ViewY at the last press
  int fLastMouseMoveX = 0, fLastMouseMoveY = 0;
  TPoint fPrevMousePos{-1, -1};          // the move before this one, for the zone cursor
  bool fDoubleClicking = false;          // ignore the next release
  // While a mouse handler runs SelectionBase is forced to the client area;
  // the application's value waits here.
  class TSelectionBaseScope;
  TVXSelectionBase fSavedSelectionBase = vxsbClientArea;
  int fSelectionBaseForced = 0;
  uint16_t fKeyHintKey = 0;              // the key whose release ends a selection cursor hint
  // ---- end user interactions ----
};

}  // namespace vexilo
