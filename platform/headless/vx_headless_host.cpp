/*
 * Simulates a window for tests: the outer size, border and scroll bars decide a client area, and
 * Relayout keeps the surface bitmap in step with it. Invalidated rectangles merge into one damage
 * rectangle, which PaintNow hands to the client. A clock that moves only in AdvanceClock fires
 * timers in due order, and posted messages wait until ProcessMessages delivers them and then
 * paints. Input methods record cursor, key and pen state before calling the client's Host handler,
 * so the client can query that state from inside the handler. When a pen monitor tap is active,
 * pen updates and paints are reported to it with times taken from the same clock.
 */
#include "platform/headless/vx_headless_host.h"

#include <algorithm>

#include "base/vx_exception.h"
#include "base/vx_scope_exit.h"
#include "image/vx_bitmap.h"

namespace vexilo {

namespace {
// SetTimer's smallest interval, as on Windows.
constexpr uint32_t TimerMinimum = 10;
// A message loop that keeps posting to itself this often does not settle.
constexpr int MaxDeliveriesPerCall = 1000000;
}  // namespace

// The surface is kept in memory with its first row at the top. SetClientSize then works out the
// outer size and runs Relayout, which allocates the surface once both sides are non-zero.
TVXHeadlessHost::TVXHeadlessHost(int clientWidth, int clientHeight) : fSurface(std::make_unique<TVXBitmap>()) {
  fSurface->SetLocation(vxMemory);
  fSurface->SetOrigin(vxboTOPLEFT);
  SetClientSize(clientWidth, clientHeight);
}

TVXHeadlessHost::~TVXHeadlessHost() = default;

// ---- size ----

void TVXHeadlessHost::SetWindowSize(int width, int height) {
  fWindowWidth = std::max(0, width);
  fWindowHeight = std::max(0, height);
  Relayout();
}

void TVXHeadlessHost::SetClientSize(int clientWidth, int clientHeight) {
  // The non-client part is the frame on both sides plus any visible scroll bar. For example, a
  // border of 2 and a shown vertical bar of 17 pixels give 2*2+17 = 21, so a 100-pixel-wide client
  // needs a 121-pixel-wide window.
  const int ncw = 2 * fBorderWidth + (fScroll[SB_VERT].visible ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int nch = 2 * fBorderWidth + (fScroll[SB_HORZ].visible ? GetSystemMetrics(SM_CYHSCROLL) : 0);
  SetWindowSize(std::max(0, clientWidth) + ncw, std::max(0, clientHeight) + nch);
}

void TVXHeadlessHost::SetBorderWidth(int pixels) {
  pixels = std::max(0, pixels);
  // An unchanged width returns here, so HostSize is not called again.
  if (pixels == fBorderWidth) return;
  fBorderWidth = pixels;
  Relayout();
}

void TVXHeadlessHost::ShowScrollBar(TVXScrollBarKind bar, bool show) {
  if (fScroll[bar].visible == show) return;
  fScroll[bar].visible = show;
  Relayout();
}

void TVXHeadlessHost::Relayout() {
  // The client size is whatever the frame and scroll bars leave, clamped so it never goes below
  // zero.
  const int cw = std::max(0, fWindowWidth - 2 * fBorderWidth -
                                 (fScroll[SB_VERT].visible ? GetSystemMetrics(SM_CXVSCROLL) : 0));
  const int ch = std::max(0, fWindowHeight - 2 * fBorderWidth -
                                 (fScroll[SB_HORZ].visible ? GetSystemMetrics(SM_CYHSCROLL) : 0));
  // Returns when the size is unchanged, unless the surface is still empty at a non-zero size. That
  // happens after a failed allocation, which throws after the new sizes were stored, so the next
  // call tries again.
  if (cw == fClientWidth && ch == fClientHeight && (cw == 0 || ch == 0 || !fSurface->IsEmpty())) return;
  const int oldW = fClientWidth, oldH = fClientHeight;
  fClientWidth = cw;
  fClientHeight = ch;

  // The surface keeps what it showed at the top-left; only the newly exposed
  // area needs painting (the window does not ask for a full repaint on resize).
  const TRect client{0, 0, cw, ch};
  // A zero side frees the surface and drops all damage, since there is nothing to paint.
  if (cw == 0 || ch == 0) {
    fSurface->FreeImage(true);
    fDamage = TRect{};
  } else if (fSurface->IsEmpty()) {
    // A fresh surface is filled with black and the whole client area is damaged.
    if (!fSurface->Allocate(cw, ch, vx24RGB)) throw EVXException("Out of memory for the window surface");
    fSurface->Fill(0.0);
    fDamage = client;
  } else {
    // The old pixels stay anchored at the top-left. The pending damage is clipped to the new
    // client, then the newly exposed strips are added: going from 100x80 to 120x90 adds
    // {100,0,120,90} and {0,80,120,90}.
    fSurface->Resize(cw, ch, 0.0, 255, vxhLeft, vxvTop);
    IntersectRect(fDamage, fDamage, client);
    if (cw > oldW) fDamage = UnionRect(fDamage, TRect{oldW, 0, cw, ch});
    if (ch > oldH) fDamage = UnionRect(fDamage, TRect{0, oldH, cw, ch});
  }
  // HostSize comes after the surface matches the new size, so the client can paint into it
  // straight away.
  if (fClient != nullptr) fClient->HostSize(cw, ch);
}

// ---- painting ----

void TVXHeadlessHost::Invalidate(const TRect* rect) {
  const TRect client{0, 0, fClientWidth, fClientHeight};
  TRect r;
  // A null rect means the whole client. A rect that misses the client adds no damage and the tap
  // is not told.
  if (!IntersectRect(r, rect != nullptr ? *rect : client, client)) return;
  fDamage = UnionRect(fDamage, r);
  fPenTap.Damaged();
}

void TVXHeadlessHost::PaintNow() {
  // Damage added while painting waits for the next paint.
  if (fPainting || fDamage.IsEmpty() || !fHandleAllocated) return;
  // The damage is taken and cleared before HostPaint, so invalidations made during the paint
  // collect for the next one. The paint count rises even when there is no client.
  const TRect d = fDamage;
  fDamage = TRect{};
  fLastPaint = d;
  ++fPaintCount;
  if (fClient == nullptr) return;
  // fPainting makes a PaintNow call from inside HostPaint return at once. It is reset before
  // rethrowing, so a paint that throws does not block all later paints.
  fPainting = true;
  try {
    fClient->HostPaint(d);
  } catch (...) {
    fPainting = false;
    throw;
  }
  fPainting = false;
  // The tap hears that the frame was shown only when the paint left no new damage. The time passed
  // is the clock in ms times 1000.
  if (fPenTap.Active() && fDamage.IsEmpty()) fPenTap.Shown(int64_t(fClock) * 1000);
}

// ---- clock, timers, queue ----

void TVXHeadlessHost::SetTimer(int id, int milliseconds) {
  // Intervals of zero, negative or below 10 ms become 10, so SetTimer(1, 3) fires every 10 ms. The
  // first firing is one interval from now, and setting an existing id replaces its schedule.
  const uint32_t interval = std::max<uint32_t>(TimerMinimum, milliseconds > 0 ? uint32_t(milliseconds) : 0u);
  fTimers[id] = TTimer{interval, fClock + interval};
}

void TVXHeadlessHost::KillTimer(int id) { fTimers.erase(id); }

int TVXHeadlessHost::TimerInterval(int id) const {
  auto it = fTimers.find(id);
  // An unknown or killed id reports 0.
  return it == fTimers.end() ? 0 : int(it->second.interval);
}

void TVXHeadlessHost::AdvanceClock(uint32_t ms) {
  const uint64_t target = fClock + ms;
  for (;;) {
    // The next timer to fall due (ties: the smaller id, the map's order).
    auto next = fTimers.end();
    // The map is searched again on every pass because a handler may add, reset or kill timers. The
    // strict less-than keeps the earlier entry in map order when two timers are due at the same
    // time.
    for (auto it = fTimers.begin(); it != fTimers.end(); ++it)
      if (it->second.due <= target && (next == fTimers.end() || it->second.due < next->second.due)) next = it;
    if (next == fTimers.end()) break;
    // The clock jumps to the firing time, so GetTickCount inside the handler shows that time. With
    // a 10 ms timer, AdvanceClock(25) from 0 fires at 10 and 20, then leaves the clock at 25.
    fClock = next->second.due;
    fTick = static_cast<uint32_t>(fClock);
    // The timer is rescheduled before the handler runs, so a SetTimer inside the handler wins. The
    // id is copied because a KillTimer would invalidate next.
    next->second.due += next->second.interval;
    const int id = next->first;
    // The handler may kill or reset any timer, this one included.
    if (fClient != nullptr) fClient->HostTimer(id);
  }
  fClock = target;
  fTick = static_cast<uint32_t>(fClock);
}

void TVXHeadlessHost::PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  fQueue.push_back(TMessage{msg, wParam, lParam});
}

int TVXHeadlessHost::ProcessMessages() {
  int delivered = 0;
  while (!fQueue.empty()) {
    // The count covers every message delivered in this call, including those posted meanwhile. A
    // loop that keeps reposting throws after 1,000,000 deliveries.
    if (delivered >= MaxDeliveriesPerCall) throw EVXException("The message queue does not settle");
    // The message is popped before delivery, so a handler that posts more messages or processes
    // the queue does not see it again.
    const TMessage m = fQueue.front();
    fQueue.pop_front();
    ++delivered;
    if (fClient != nullptr) fClient->HostMessage(m.msg, m.wParam, m.lParam);
  }
  // WM_PAINT comes when the queue is empty.
  PaintNow();
  return delivered;
}

// ---- input ----

namespace {
// Any button other than left or right counts as the middle button.
int ButtonKey(TMouseButton b) { return b == mbLeft ? VK_LBUTTON : b == mbRight ? VK_RBUTTON : VK_MBUTTON; }
}  // namespace

void TVXHeadlessHost::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The cursor is stored in screen coordinates (client origin plus client point). The button state
  // is set before the handler runs, so GetKeyState inside the handler already shows it down.
  fCursorPos = TPoint{fClientOrigin.X + x, fClientOrigin.Y + y};
  SetKeyDown(ButtonKey(button), true);
  if (fClient != nullptr) fClient->HostMouseDown(button, shift, x, y);
}

void TVXHeadlessHost::MouseMove(TShiftState shift, int x, int y) {
  fCursorPos = TPoint{fClientOrigin.X + x, fClientOrigin.Y + y};
  if (fClient != nullptr) fClient->HostMouseMove(shift, x, y);
}

void TVXHeadlessHost::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  fCursorPos = TPoint{fClientOrigin.X + x, fClientOrigin.Y + y};
  SetKeyDown(ButtonKey(button), false);
  if (fClient != nullptr) fClient->HostMouseUp(button, shift, x, y);
}

// Returns false when there is no client, otherwise whatever the client's handler returns.
bool TVXHeadlessHost::MouseWheel(TShiftState shift, int delta, int x, int y) {
  fCursorPos = TPoint{fClientOrigin.X + x, fClientOrigin.Y + y};
  return fClient != nullptr && fClient->HostMouseWheel(shift, delta, x, y);
}

void TVXHeadlessHost::KeyDown(uint16_t key, TShiftState shift) {
  SetKeyDown(key, true);
  if (fClient != nullptr) fClient->HostKeyDown(key, shift);
}

void TVXHeadlessHost::KeyUp(uint16_t key, TShiftState shift) {
  SetKeyDown(key, false);
  if (fClient != nullptr) fClient->HostKeyUp(key, shift);
}

void TVXHeadlessHost::PointerUpdate(uint16_t pointerId, uint16_t flags, int x, int y,
                                    const tagPOINTER_PEN_INFO& pen) {
  const TPoint screen{fClientOrigin.X + x, fClientOrigin.Y + y};
  // One record is kept per pointer id and overwritten on each update. Its type, id, screen
  // location and time are forced, so GetPointerPenInfo called from the handler returns this
  // update.
  tagPOINTER_PEN_INFO& p = fPens[pointerId];
  p = pen;
  p.pointerInfo.pointerType = PT_PEN;
  p.pointerInfo.pointerId = pointerId;
  p.pointerInfo.ptPixelLocation = screen;
  p.pointerInfo.dwTime = fTick;
  if (fClient == nullptr) return;
  // With no active tap, the update goes straight to the client.
  if (!fPenTap.Active()) {
    fClient->HostPointerUpdate(MakePointerWParam(pointerId, flags), MakePointerLParam(screen.X, screen.Y));
    return;
  }
  // Begin receives the sample and the client's dropped-repeat count from before the update. End,
  // run by the scope guard even on an exception, receives the count from after it and whether
  // damage is pending.
  fPenTap.Begin(VXPenSampleOf(p, flags, int64_t(fClock) * 1000), fClient->HostPointerRepeatsDropped());
  // The update ends for the monitor whether or not the view throws.
  TVXScopeExit end([this] { fPenTap.End(fClient ? fClient->HostPointerRepeatsDropped() : 0, !fDamage.IsEmpty()); });
  fClient->HostPointerUpdate(MakePointerWParam(pointerId, flags), MakePointerLParam(screen.X, screen.Y));
}

// Returns false for a pointer that never had an update.
bool TVXHeadlessHost::GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const {
  auto it = fPens.find(pointerId);
  if (it == fPens.end()) return false;
  info = it->second;
  return true;
}

// ---- input state ----

void TVXHeadlessHost::SetKeyDown(int virtualKey, bool down) { fKeys[virtualKey & 0xFF] = down ? 1 : 0; }

// Only the down bit 0x8000 is ever reported, never a toggle bit. Key codes are masked to 8 bits,
// so 0x141 shares a slot with 0x41.
int16_t TVXHeadlessHost::GetKeyState(int virtualKey) const {
  return fKeys[virtualKey & 0xFF] ? static_cast<int16_t>(0x8000) : int16_t(0);
}

void TVXHeadlessHost::SetFocus(bool focused) {
  // HostFocus is called only when the focus actually changes.
  if (fFocused == focused) return;
  fFocused = focused;
  if (fClient != nullptr) fClient->HostFocus(focused);
}

void TVXHeadlessHost::SetScrollInfo(TVXScrollBarKind bar, const TVXScrollInfo& info, bool redraw) {
  TVXScrollInfo& s = fScroll[bar].info;
  // Only the fields named in fMask are copied. The stored mask then becomes SIF_ALL, so
  // GetScrollInfo always returns a complete record.
  if (info.fMask & SIF_RANGE) {
    s.nMin = info.nMin;
    s.nMax = info.nMax;
  }
  if (info.fMask & SIF_PAGE) s.nPage = info.nPage;
  if (info.fMask & SIF_POS) s.nPos = info.nPos;
  if (info.fMask & SIF_TRACKPOS) s.nTrackPos = info.nTrackPos;
  s.fMask = SIF_ALL;
  // The thumb stays within the range, as the window system keeps it.
  const int64_t span = s.nPage > 0 ? int64_t(s.nPage) - 1 : 0;
  const int64_t maxPos = std::max<int64_t>(s.nMin, int64_t(s.nMax) - span);
  s.nPos = static_cast<int32_t>(std::clamp<int64_t>(s.nPos, s.nMin, maxPos));
}

int TVXHeadlessHost::GetSystemMetrics(TVXSystemMetric metric) const {
  // The metrics always come from the default table, and SetClientSize and Relayout use the same
  // values, so the two agree.
  return DefaultSystemMetric(metric);
}

}  // namespace vexilo
