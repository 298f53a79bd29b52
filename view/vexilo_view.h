// TVexiloView: the image view control. It owns one image (a TVXBitmap), shows
// it zoomed and scrolled, and turns the user's input into actions.
//
// One class, its methods split into files by concern:
//   vexilo_view.cpp           construction, image, clearing, change announcements,
//                             cursors and the zone cursor, locks, window events
//   vexilo_view_render.cpp    Update and Paint
//   vexilo_view_geometry.cpp  zoom, scroll, placement and coordinate transforms
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/vx_resample_filter.h"
#include "base/vx_types.h"
#include "view/vx_layer.h"
#include "view/vx_pointer_types.h"
#include "view/vx_view.h"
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

  // ---- the back buffer (the client area composed off-screen) ----
  TVXBitmap* BackBuffer() const { return fBackBuffer.get(); }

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
  void Update() override;
  void UpdateNoPaint();
  void UpdateRect(const TRect& rclip, bool UpdateNow = false);
  bool IsUpdating() const { return fIsUpdating; }

  // ---- events ----
  TVXNotifyEvent OnImageChange;
  TVXImageChangeExEvent OnImageChangeEx;
  TVXSetCursorEvent OnSetCursor;
  TVXStylonote OnPointer;
  TVXPointerExEvent OnPointerEx;
  TVXNotifyEvent OnPaint;
  TVXNotifyEvent OnDrawBackBuffer;

 protected:
  void Paint() override;
  void WMSize() override;
  void DoEnter() override;
  void DoExit() override;
  void CreateWnd() override;

  // The zone cursor is drawn by the view (a tool's outline is in force).
  bool ZoneCursorDrawn() const { return fCurrZoneCursor != vxcsDefault; }

  // ---- owned objects ----
  std::unique_ptr<TVXBitmap> fVXBitmap;
  std::vector<std::unique_ptr<TVXLayer>> fLayers;
  int fLayersCurrent = 0;
  std::unique_ptr<TVXBitmap> fBackBuffer;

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

 private:
  void ResetZoneCursorToProperties();
  // The interim renderer: the image 1 : 1 at the centre on the background.
  void PaintInterim(const TRect& r);

  // ---- geometry: view/vexilo_view_geometry.cpp ----
  // ---- end geometry ----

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

  // Call sites for the geometry and rendering code, each telling the
  // interactions one thing in the order the tools rely on.
  void NotifyImageZoomed(bool ResetViewY);                  // after a zoom change
  void NotifyImageScrolled(bool HorzScroll, bool ScrForward);  // from DoHorizScroll / DoVertScroll
  void NotifyViewChanged(int Change);                        // from the view-change notification
  void NotifyControlUpdated();                               // from Update
  void NotifySelectionChanged(bool Sized);                   // after a selection change
  void NotifyWaitForImageReady();                            // from WaitForImageReady

  // Tools tell the application what they do.
  TVXUserInteractionNotify OnUserInteraction;
  // Every key press and release, after the tools have seen it.
  TVXVirtualKeyEvent OnVirtualKey;

 protected:
  // The key path: the tools' VirtualKey, then OnVirtualKey.
  void DoVirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown);
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;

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
  // ---- end user interactions ----
};

}  // namespace vexilo
