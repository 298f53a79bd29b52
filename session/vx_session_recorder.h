// TVXSessionRecorder: records a pen session as the view lives it. It sits
// between a window (TVXHost) and the view that window carries: the window
// delivers its events to the recorder, which writes each one with the window
// state the view will read back (tick count, keys and buttons held, cursor,
// the pen record) and hands it on unchanged. The program adds the commands of
// its own panel (Options, Clear, Brush, Fit) in the order they happen.
//
// Events the view causes while it handles another (a size change when it
// shows a scroll bar, a paint) are not written: replaying the outer event
// causes them again. Paints are never written: they change nothing the
// session holds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "session/vx_session_file.h"

namespace vexilo {

class TVXSessionRecorder : public IVXHostClient {
 public:
  // Takes Window's events from now on (its client so far receives them
  // through the recorder) and writes the window's client size and Options
  // as the first events.
  TVXSessionRecorder(TVXHost& Window, std::unique_ptr<TVXSessionWriter> Writer, const TVXPadOptions& Options);
  // Gives the window back to the client it had (when it still delivers to
  // the recorder). The file stays truncated unless Finish was called.
  ~TVXSessionRecorder() override;
  TVXSessionRecorder(const TVXSessionRecorder&) = delete;
  TVXSessionRecorder& operator=(const TVXSessionRecorder&) = delete;

  // The clock of the events' times (ms, any origin); a steady clock unless
  // set, before the first event, by a program or test with a clock of its own.
  std::function<uint64_t()> Clock;

  // ---- the panel's commands ----
  void Options(const TVXPadOptions& Options);
  void Clear();
  void Brush(const TVXBrushPropsResult& Result);
  void Fit();

  // Writes the end line and closes the file (EVXException when the file
  // could not be written). The window keeps delivering through the recorder,
  // which writes nothing more.
  void Finish();
  bool Finished() const { return fWriter->Finished(); }
  int Count() const { return fWriter->Count(); }
  TVXHost& Window() const { return fWindow; }

  // ---- IVXHostClient ----
  void HostPaint(const TRect& damaged) override;
  void HostSize(int clientWidth, int clientHeight) override;
  void HostMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void HostMouseMove(TShiftState shift, int x, int y) override;
  void HostMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void HostDblClick(TShiftState shift, int x, int y) override;
  void HostMouseLeave() override;
  bool HostMouseWheel(TShiftState shift, int delta, int x, int y) override;
  void HostKeyDown(uint16_t& key, TShiftState shift) override;
  void HostKeyUp(uint16_t& key, TShiftState shift) override;
  void HostScroll(TVXScrollBarKind bar, int code, int pos) override;
  void HostFocus(bool gained) override;
  void HostTimer(int id) override;
  void HostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;
  void HostPointerUpdate(uintptr_t wParam, intptr_t lParam) override;
  uint64_t HostPointerRepeatsDropped() const override {
    return fClient != nullptr ? fClient->HostPointerRepeatsDropped() : 0;
  }

 private:
  // A window event with the window's state now; nullptr-safe for nesting.
  TVXSessionEvent Begin(TVXSessionEventKind Kind);
  void Write(TVXSessionEvent& Event);
  // Runs the client's handler with the nesting depth counted.
  template <typename F>
  void Pass(F&& f);
  // Writes an event of Kind (its fields set by Fill) unless the view caused
  // it while handling another, then passes it on through Call.
  template <typename Fill, typename Call>
  void Relay(TVXSessionEventKind Kind, Fill&& fill, Call&& call);

  TVXHost& fWindow;
  IVXHostClient* fClient;  // the view
  std::unique_ptr<TVXSessionWriter> fWriter;
  int fDepth = 0;  // handlers of the client running
  bool fHaveStart = false;
  uint32_t fLastTime = 0;
  uint64_t fStart = 0;
};

}  // namespace vexilo
