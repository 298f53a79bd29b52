#include "session/vx_session_replay.h"

#include <exception>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "session/vx_replay_host.h"
#include "view/vexilo_view.h"

namespace vexilo {

bool ApplyPadCommand(TVXPad& Pad, const TVXSessionEvent& Event) {
  switch (Event.Kind) {
    case vxseOptions: Pad.SetOptions(Event.Options); return true;
    case vxseClear: Pad.Clear(); return true;
    case vxseBrush: Pad.ApplyBrushProps(Event.Brush); return true;
    case vxseFit: Pad.FitCanvas(); return true;
    default: return false;
  }
}

TVXSessionReplay::TVXSessionReplay()
    : fWindow(std::make_unique<TVXHeadlessHost>(TVXPad::DesignViewWidth, TVXPad::DesignViewHeight)),
      fHost(std::make_unique<TVXReplayHost>(*fWindow)),
      fView(std::make_unique<TVexiloView>()),
      fPad(std::make_unique<TVXPad>(*fView)) {
  // As the pad's window: the stored layout, then the window, then the canvas.
  fPad->LoadViewLayout();
  fView->AttachHost(fHost.get());
  fPad->Create();
  fHost->OnResize = [this](int w, int h) { fWindow->SetClientSize(w, h); };
}

TVXSessionReplay::~TVXSessionReplay() {
  // The view leaves its window before either goes.
  fView->AttachHost(nullptr);
}

const TVXBitmap& TVXSessionReplay::Canvas() const { return *fView->VXBitmap(); }

void TVXSessionReplay::Report(const std::string& Message) {
  if (!OnError) throw EVXException(Message);
  OnError(Message);
}

void TVXSessionReplay::Apply(const TVXSessionEvent& Event) {
  try {
    if (!ApplyPadCommand(*fPad, Event)) fHost->Deliver(Event);
    // The window paints once its queue is empty, as it would live.
    fWindow->PaintNow();
  } catch (const std::exception& ex) {
    Report(ex.what());
  }
}

void TVXSessionReplay::Run(const std::vector<TVXSessionEvent>& Events) {
  for (const TVXSessionEvent& e : Events) Apply(e);
}

}  // namespace vexilo
