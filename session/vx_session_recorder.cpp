/*
 * Records a pen session by standing in as the window's client: the constructor takes the window's
 * current client, puts itself in its place, and writes the client size and the options as the
 * first events. Each window callback goes through Relay, which writes the event with a snapshot of
 * the window state taken by Begin, then through Pass, which forwards it to the saved client with
 * fDepth raised. Events arriving while fDepth is above zero are forwarded but not written. Write
 * stamps every event with a time relative to the first one that never decreases.
 */
#include "session/vx_session_recorder.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "base/vx_scope_exit.h"

namespace vexilo {

namespace {

// Clamps to the int range instead of wrapping: 3000000000 becomes INT_MAX.
int Saturate(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

TPoint ToClient(TPoint screen, TPoint origin) {
  // Subtracting in 64 bits keeps a screen X of INT_MIN minus an origin of 10 from overflowing; the
  // result saturates to INT_MIN.
  return TPoint{Saturate(int64_t(screen.X) - origin.X), Saturate(int64_t(screen.Y) - origin.Y)};
}

uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary; only differences from the first reading reach the file.
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TVXSessionRecorder::TVXSessionRecorder(TVXHost& Window, std::unique_ptr<TVXSessionWriter> Writer,
                                       const TVXPadOptions& Options)
    : Clock(&SteadyMilliseconds), fWindow(Window), fClient(Window.Client()), fWriter(std::move(Writer)) {
  fWindow.SetClient(this);
  TVXSessionEvent size = Begin(vxseSize);
  size.X = fWindow.ClientWidth();
  size.Y = fWindow.ClientHeight();
  Write(size);
  // The parameter hides the member function of the same name, so the call needs this->.
  this->Options(Options);
}

TVXSessionRecorder::~TVXSessionRecorder() {
  // If another client has replaced the recorder since, the window is left as it is.
  if (fWindow.Client() == this) fWindow.SetClient(fClient);
}

TVXSessionEvent TVXSessionRecorder::Begin(TVXSessionEventKind Kind) {
  TVXSessionEvent e;
  e.Kind = Kind;
  // Panel commands carry no window state; only window events get tick, keys and cursor.
  if (!IsWindowEvent(Kind)) return e;
  e.Input.Tick = fWindow.GetTickCount();
  for (int k = 0; k < vxskLast; ++k)
    if (fWindow.GetKeyState(VXSessionKeyCode[k]) & 0x8000) e.Input.Keys |= uint16_t(1u << k);
  if (fWindow.PrimaryButtonDown()) e.Input.Keys |= uint16_t(1u << vxskPrimary);
  // Screen 500,300 with client origin 380,220 is recorded as 120,80.
  e.Input.Cursor = ToClient(fWindow.GetCursorPos(), fWindow.ClientOrigin());
  return e;
}

void TVXSessionRecorder::Write(TVXSessionEvent& Event) {
  // After Finish nothing is written and the time state stays unchanged.
  if (fWriter->Finished()) return;
  // Without a Clock every event gets time 0.
  const uint64_t now = Clock ? Clock() : 0;
  if (!fHaveStart) {
    fHaveStart = true;
    fStart = now;
  }
  // A clock that goes back (or a wrap far beyond any session) keeps the last time.
  const uint64_t t = now >= fStart ? std::min<uint64_t>(now - fStart, UINT32_MAX) : 0;
  // A reading of 10 after an event at 16 is stamped 16, so times never go back.
  Event.Time = std::max<uint32_t>(uint32_t(t), fLastTime);
  fLastTime = Event.Time;
  fWriter->Write(Event);
}

template <typename F>
void TVXSessionRecorder::Pass(F&& f) {
  ++fDepth;
  // The scope guard lowers the depth even when the handler throws, so one exception does not leave
  // recording off.
  const TVXScopeExit leave([this] { --fDepth; });
  // Without a client the event is still written by Relay but goes nowhere.
  if (fClient != nullptr) f(*fClient);
}

template <typename Fill, typename Call>
void TVXSessionRecorder::Relay(TVXSessionEventKind Kind, Fill&& fill, Call&& call) {
  if (fDepth == 0) {
    TVXSessionEvent e = Begin(Kind);
    // Fill runs before the client, so a key passed by reference is recorded as it arrived, not as
    // the handler may leave it.
    fill(e);
    Write(e);
  }
  Pass(call);
}

// ---- the panel ----

void TVXSessionRecorder::Options(const TVXPadOptions& Options) {
  TVXSessionEvent e = Begin(vxseOptions);
  e.Options = Options;
  Write(e);
}

void TVXSessionRecorder::Clear() {
  TVXSessionEvent e = Begin(vxseClear);
  Write(e);
}

void TVXSessionRecorder::Brush(const TVXBrushPropsResult& Result) {
  TVXSessionEvent e = Begin(vxseBrush);
  e.Brush = Result;
  Write(e);
}

void TVXSessionRecorder::Fit() {
  TVXSessionEvent e = Begin(vxseFit);
  Write(e);
}

void TVXSessionRecorder::Finish() { fWriter->Finish(); }

// ---- the window's events ----

void TVXSessionRecorder::HostPaint(const TRect& damaged) {
  // Paints are never written, yet they go through Pass so events the view causes while painting
  // count as nested.
  Pass([&](IVXHostClient& c) { c.HostPaint(damaged); });
}

void TVXSessionRecorder::HostSize(int clientWidth, int clientHeight) {
  Relay(vxseSize, [&](TVXSessionEvent& e) { e.X = clientWidth; e.Y = clientHeight; },
        [&](IVXHostClient& c) { c.HostSize(clientWidth, clientHeight); });
}

void TVXSessionRecorder::HostMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  Relay(vxseMouseDown, [&](TVXSessionEvent& e) { e.Button = button; e.Shift = shift; e.X = x; e.Y = y; },
        [&](IVXHostClient& c) { c.HostMouseDown(button, shift, x, y); });
}

void TVXSessionRecorder::HostMouseMove(TShiftState shift, int x, int y) {
  Relay(vxseMouseMove, [&](TVXSessionEvent& e) { e.Shift = shift; e.X = x; e.Y = y; },
        [&](IVXHostClient& c) { c.HostMouseMove(shift, x, y); });
}

void TVXSessionRecorder::HostMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Relay(vxseMouseUp, [&](TVXSessionEvent& e) { e.Button = button; e.Shift = shift; e.X = x; e.Y = y; },
        [&](IVXHostClient& c) { c.HostMouseUp(button, shift, x, y); });
}

void TVXSessionRecorder::HostDblClick(TShiftState shift, int x, int y) {
  Relay(vxseDblClick, [&](TVXSessionEvent& e) { e.Shift = shift; e.X = x; e.Y = y; },
        [&](IVXHostClient& c) { c.HostDblClick(shift, x, y); });
}

void TVXSessionRecorder::HostMouseLeave() {
  Relay(vxseMouseLeave, [](TVXSessionEvent&) {}, [&](IVXHostClient& c) { c.HostMouseLeave(); });
}

bool TVXSessionRecorder::HostMouseWheel(TShiftState shift, int delta, int x, int y) {
  bool used = false;
  Relay(vxseWheel, [&](TVXSessionEvent& e) { e.Shift = shift; e.Delta = delta; e.X = x; e.Y = y; },
        [&](IVXHostClient& c) { used = c.HostMouseWheel(shift, delta, x, y); });
  // False when there is no client to report use.
  return used;
}

void TVXSessionRecorder::HostKeyDown(uint16_t& key, TShiftState shift) {
  Relay(vxseKeyDown, [&](TVXSessionEvent& e) { e.Key = key; e.Shift = shift; },
        [&](IVXHostClient& c) { c.HostKeyDown(key, shift); });
}

void TVXSessionRecorder::HostKeyUp(uint16_t& key, TShiftState shift) {
  Relay(vxseKeyUp, [&](TVXSessionEvent& e) { e.Key = key; e.Shift = shift; },
        [&](IVXHostClient& c) { c.HostKeyUp(key, shift); });
}

void TVXSessionRecorder::HostScroll(TVXScrollBarKind bar, int code, int pos) {
  Relay(vxseScroll, [&](TVXSessionEvent& e) { e.Bar = bar; e.Code = code; e.Pos = pos; },
        [&](IVXHostClient& c) { c.HostScroll(bar, code, pos); });
}

void TVXSessionRecorder::HostFocus(bool gained) {
  Relay(vxseFocus, [&](TVXSessionEvent& e) { e.Gained = gained; },
        [&](IVXHostClient& c) { c.HostFocus(gained); });
}

void TVXSessionRecorder::HostTimer(int id) {
  Relay(vxseTimer, [&](TVXSessionEvent& e) { e.Id = id; },
        [&](IVXHostClient& c) { c.HostTimer(id); });
}

void TVXSessionRecorder::HostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  Relay(vxseMessage, [&](TVXSessionEvent& e) { e.Msg = msg; e.WParam = wParam; e.LParam = lParam; },
        [&](IVXHostClient& c) { c.HostMessage(msg, wParam, lParam); });
}

void TVXSessionRecorder::HostPointerUpdate(uintptr_t wParam, intptr_t lParam) {
  // The same depth rule as Relay, but the pointer position and the pen record both need converting
  // to client coordinates.
  if (fDepth == 0) {
    TVXSessionEvent e = Begin(vxsePen);
    e.PointerId = PointerIdOf(wParam);
    e.Flags = PointerFlagsOf(wParam);
    const TPoint origin = fWindow.ClientOrigin();
    const TPoint at = ToClient(TPoint{PointerXOf(lParam), PointerYOf(lParam)}, origin);
    e.X = at.X;
    e.Y = at.Y;
    // When the pen record cannot be read, the event keeps the default record from Begin.
    if (fWindow.GetPointerPenInfo(e.PointerId, e.Pen)) {
      tagPOINTER_INFO& i = e.Pen.pointerInfo;
      i.ptPixelLocation = ToClient(i.ptPixelLocation, origin);
      i.ptPixelLocationRaw = ToClient(i.ptPixelLocationRaw, origin);
      // The handles are cleared so the written record refers to no window or device of this run.
      i.sourceDevice = i.hwndTarget = nullptr;
    }
    Write(e);
  }
  Pass([&](IVXHostClient& c) { c.HostPointerUpdate(wParam, lParam); });
}

}  // namespace vexilo
