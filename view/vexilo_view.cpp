// TVexiloView: construction, the image, clearing, change announcements,
// cursors and the zone cursor, and the window events of the control itself.
#include "view/vexilo_view.h"

#include "image/vx_bitmap.h"

namespace vexilo {

namespace {
// The component is read from a stored layout or loading.
bool IsLoading(TComponentState s) { return s.Contains(csLoading) || s.Contains(csReading); }
}  // namespace

TVexiloView::TVexiloView(void* AOwner) : TVXView(AOwner) {
  LockUpdate();  // one Update at the end, not one per default
  SetTabStop(false);
  SetBounds(0, 0, 105, 105);

  fVXBitmap = std::make_unique<TVXBitmap>();
  // The image keeps its rows where the allocation policy puts them; a new
  // bitmap records vxFile as its location.
  fVXBitmap->SetLocation(vxFile);
  fVXBitmap->Allocate(1, 1, vx24RGB);
  fVXBitmap->SetModified(false);

  auto layer0 = std::make_unique<TVXImageLayer>(fVXBitmap.get());
  layer0->VisibleBox = false;
  layer0->Locked = true;
  fLayers.push_back(std::move(layer0));
  fLayersCurrent = 0;

  fBackBuffer = std::make_unique<TVXBitmap>();
  fBackBuffer->SetLocation(vxTBitmap);
  fBackBuffer->Allocate(10, 10, vx24RGB);

  fAutoCursors = AOwner != nullptr;
  fCursor = fLCursor = VXCursorDefault;
  SetControlCursor(VXCursorDefault);

  UnlockUpdate();
}

TVexiloView::~TVexiloView() {
  fComponentState.Include(csDestroying);
  // The callbacks hear of the end while the view is still whole.
  DestroyBitmapChangeEvents();
  KillSmoothTimers();
  AttachHost(nullptr);
}

// ---- clearing ----

void TVexiloView::Clear() {
  const bool hadContent = fImageHasContent;
  if (IsVXBitmapValid(true)) {
    fVXBitmap->Fill(static_cast<double>(ColorToRGB(fBackground)));
    fVXBitmap->RemoveAlphaChannel(false);
    Update();  // removing the alpha channel updates the view
  }
  Update();
  ImageChange(2);
  fImageHasContent = hadContent;
}

void TVexiloView::Blank() {
  // Hook: stop frame playback and a running transition (not built yet).
  if (IsVXBitmapValid(true)) {
    fVXBitmap->SetWidth(1);
    fVXBitmap->SetHeight(1);
  }
  Clear();
  fImageHasContent = false;
}

void TVexiloView::ClearAll() {
  LockUpdate();
  LayersClear(true);
  Blank();
  UnlockUpdate();
}

void TVexiloView::LayersClear(bool ClearLayer0) {
  // Layer 0 (the image) always stays; the others go.
  if (fLayers.size() > 1) fLayers.erase(fLayers.begin() + 1, fLayers.end());
  fLayersCurrent = 0;
  if (ClearLayer0) {
    TVXLayer* l0 = fLayers.front().get();
    l0->PosX = l0->PosY = 0;
    l0->Visible = true;
  }
}

// ---- change announcements ----

void TVexiloView::ImageChange(int ChangeSource) {
  // An interaction that claims the change ends the announcement here.
  if (fUserInteractions->ImageChangedExclusive(ChangeSource)) return;
  fModified = true;
  // Hook: with source 0 or 1, refresh the bitmap's enabled effects chain.
  if (ChangeSource == 0 /* and no playback runs */) fTempDisableAutoFit = false;
  if (OnImageChange) OnImageChange(this);
  if (OnImageChangeEx) OnImageChangeEx(this, ChangeSource);
  // The tools hear of it after the application: a foreign change resets them.
  fUserInteractions->ImageChanged(ChangeSource);
  fNeedUpdateLiveBackground = true;
  // Hook: restart frame playback when playback is on.
  if (!fImageHasContent && fUpdateReason != vxurComponentStuffChanged && fLayersCurrent == 0 &&
      !IsLoading(fComponentState) && !fComponentState.Contains(csDesigning))
    fImageHasContent = true;
  CallBitmapChangeEvents(vxctImageChange);
}

// ---- properties ----

void TVexiloView::SetBackground(TColor v) {
  if (fBackground == v) return;
  fNeedUpdateLiveBackground = true;
  TVXView::SetBackground(v);
}

void TVexiloView::SetZoomFilter(TResampleFilter v) {
  if (fZoomFilter == v) return;
  fZoomFilter = v;
  fActiveZoomFilter = v;
  Update();
}

void TVexiloView::SetAutoShrink(bool v) {
  if (fAutoShrink == v && !fTempDisableAutoFit) return;
  fAutoShrink = v;
  fTempDisableAutoFit = false;
  // With the default options the value takes effect at the next Update.
  if (fComponentState.Contains(csDesigning) || fDisplayOptions.Contains(vxdoDisableAutoFitWhenZoom)) {
    if (v)
      Update();
    else if (fX.Zoom < 100)
      ChangeZoom(vxzaBoth, true, true, 100);  // switched off: back to 100
  }
}

void TVexiloView::SetAutoStretch(bool v) {
  if (fAutoStretch == v && !fTempDisableAutoFit) return;
  fAutoStretch = v;
  fTempDisableAutoFit = false;
  if (fComponentState.Contains(csDesigning) || fDisplayOptions.Contains(vxdoDisableAutoFitWhenZoom)) {
    if (v)
      Update();
    else if (fX.Zoom > 100)
      ChangeZoom(vxzaBoth, true, true, 100);  // switched off: back to 100
  }
}

void TVexiloView::SetBackgroundOuter(TColor v) {
  if (fBackgroundOuter == v) return;
  fBackgroundOuter = v;
  Invalidate();
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVexiloView::SetEnableAlphaChannel(bool v) {
  if (fEnableAlphaChannel == v) return;
  fEnableAlphaChannel = v;
  Update();
}

int TVexiloView::ClientWidth() const {
  if (HasParentWindow()) return TVXView::ClientWidth();
  return fDisplayOptions.Contains(vxdoPaintWhenOffScreen) ? Width() : 50;
}

int TVexiloView::ClientHeight() const {
  if (HasParentWindow()) return TVXView::ClientHeight();
  return fDisplayOptions.Contains(vxdoPaintWhenOffScreen) ? Height() : 50;
}

// ---- window events ----

void TVexiloView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TVXView::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Only a view read from a stored layout takes the control's size for its
  // image; later size changes leave the image alone (the application resizes
  // it when it wants to).
  if (IsLoading(fComponentState) && IsVXBitmapValid() && Width() > 0 && Height() > 0) {
    fVXBitmap->Allocate(Width(), Height(), vx24RGB);
    fVXBitmap->Fill(16777215.0);
    Update();
    fVXBitmap->SetModified(false);
  }
}

void TVexiloView::WMSize() {
  if (fIsUpdating) return;
  // Hook: stop a running transition.
  fNeedUpdateLiveBackground = true;
  fUpdateReason = vxurComponentStuffChanged;
  Update();
}

void TVexiloView::DoEnter() {
  PostMessage(VXM_REFRESHTOOLBARS);
  Invalidate();
}

void TVexiloView::DoExit() {
  PostMessage(VXM_REFRESHTOOLBARS);
  Invalidate();
}

void TVexiloView::CreateWnd() {
  // One-time initialisation of the first window: design-time preview and
  // drag-and-drop registration are not offered. The selection painter's
  // timer starts enabled; the first paint stops it while the view is stable.
  if (Owner() != nullptr || HasParentWindow()) SetDrawSelTimerEnabled(true);
}

// ---- cursors ----

void TVexiloView::SetCursor(TCursor v) {
  if (v == fLCursor && fCursor == fLCursor) return;
  TCursor c = v;
  if (OnSetCursor) OnSetCursor(this, c);
  SetControlCursor(c);
  fLCursor = c;
  fCursor = c;
}

void TVexiloView::SetTempCursor(TCursor Value, bool bOnMouseDown) {
  // The outline the view draws is then the only pointer shown.
  if (ZoneCursorDrawn()) Value = crNone;
  if (OnSetCursor) OnSetCursor(this, Value);
  if (!fAutoCursors) return;
  SetControlCursor(Value);
  fCursor = Value;
  if (bOnMouseDown && Host() != nullptr) {
    // Keep the first saved screen cursor: saving again over a temporary one
    // would make RestoreCursor put the temporary one back.
    if (fWasScreenCursor == -1) fWasScreenCursor = Host()->ScreenCursor();
    Host()->SetScreenCursor(Value);
  }
}

void TVexiloView::RestoreCursor() {
  SetTempCursor(fLCursor, false);
  if (fWasScreenCursor != -1 && !ZoneCursorDrawn()) {
    if (Host() != nullptr) Host()->SetScreenCursor(fWasScreenCursor);
    fWasScreenCursor = -1;
  }
}

// ---- zone cursor ----

void TVexiloView::SetZoneCursor(TVXCursorShape v) {
  if (fZoneCursor == v) return;
  fZoneCursor = v;
  SetCurrentZoneCursor(vxcsDefault, 0, 0, nullptr);
}

int TVexiloView::ZoneCursorSize() const {
  if (fZoneCursorSize.X == fZoneCursorSize.Y) return fZoneCursorSize.X;
  return fZoneCursorSize.X * 10000 + fZoneCursorSize.Y;
}

void TVexiloView::SetZoneCursorSize(int v) {
  TPoint s = v > 9999 ? TPoint{v / 10000, v % 10000} : TPoint{v, v};
  if (s == fZoneCursorSize) return;
  fZoneCursorSize = s;
  SetCurrentZoneCursor(vxcsDefault, 0, 0, nullptr);
}

void TVexiloView::ResetZoneCursorToProperties() {
  fCurrZoneCursor = fZoneCursor;
  fCurrZoneCursorSize = fZoneCursorSize;
}

void TVexiloView::SetCurrentZoneCursor(TVXCursorShape Shape, int Width, int Height, const TVXBitmap* Bitmap) {
  fCurrZoneCursorBitmap.reset();
  if (Bitmap != nullptr && Bitmap->Width() > 4 && Bitmap->Height() > 4) {
    fCurrZoneCursor = vxcsRectangle;
    fCurrZoneCursorSize = TPoint{Bitmap->Width(), Bitmap->Height()};
    fCurrZoneCursorBitmap = std::make_unique<TVXBitmap>(Bitmap);
  } else if (Width > 0 && Shape != vxcsDefault) {
    fCurrZoneCursor = Shape;
    fCurrZoneCursorSize = TPoint{Width, Height > 0 ? Height : Width};
  } else {
    ResetZoneCursorToProperties();
  }
  RestoreCursor();
}

void TVexiloView::SetZoneCursorBitmap(const TVXBitmap* CursorBitmap) {
  if (CursorBitmap == nullptr) {
    SetCurrentZoneCursor(vxcsDefault, 0, 0, nullptr);
    return;
  }
  SetCurrentZoneCursor(vxcsDefault, 0, 0, CursorBitmap);
  fCurrZoneCursor = vxcsCustom;
}

}  // namespace vexilo
