// TVXSessionReplay: a recorded pen session replayed without a screen. The
// pad's view is made as the pad's window makes it, on the headless host at
// the window's design size, and every event goes through the same path it
// took live: the window's events through TVXReplayHost, the panel's commands
// through TVXPad. The same recording always paints the same canvas.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/vx_session_event.h"

namespace vexilo {

class TVexiloView;
class TVXBitmap;
class TVXHeadlessHost;
class TVXReplayHost;

class TVXSessionReplay {
 public:
  TVXSessionReplay();
  ~TVXSessionReplay();
  TVXSessionReplay(const TVXSessionReplay&) = delete;
  TVXSessionReplay& operator=(const TVXSessionReplay&) = delete;

  // Applies one event. An error of the view while it handles a window event
  // ends that event, as in the window, and goes to OnError (else it is
  // thrown); so does a canvas that cannot take a recorded size.
  void Apply(const TVXSessionEvent& Event);
  // Every event in order.
  void Run(const std::vector<TVXSessionEvent>& Events);
  std::function<void(const std::string& Message)> OnError;

  TVexiloView& View() const { return *fView; }
  TVXPad& Pad() const { return *fPad; }
  TVXHeadlessHost& Window() const { return *fWindow; }
  // The drawing.
  const TVXBitmap& Canvas() const;

 private:
  void Report(const std::string& Message);
  std::unique_ptr<TVXHeadlessHost> fWindow;
  std::unique_ptr<TVXReplayHost> fHost;
  std::unique_ptr<TVexiloView> fView;
  std::unique_ptr<TVXPad> fPad;
};

// Applies a command of the pad's panel (vxseOptions, vxseClear, vxseBrush,
// vxseFit) to Pad; false for a window event.
bool ApplyPadCommand(TVXPad& Pad, const TVXSessionEvent& Event);

}  // namespace vexilo
