// Recorded sessions from anywhere: the reader either refuses the text with a
// line inside it and a reason, or gives events that the writer writes back
// to the same lines; a small session that reads is replayed on the headless
// pad, which must stay usable whatever the events say.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "image/vx_bitmap.h"
#include "session/vx_session_file.h"
#include "session/vx_session_replay.h"

using namespace vexilo;

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "session fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<TVXSessionEvent> events;
  try {
    events = ParseSession(text);
  } catch (const EVXSessionError& e) {
    // The line is one of the text's, or the one after its last.
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (e.Line() < 1 || size_t(e.Line()) > lines + 1 || e.Reason().empty()) Fault("refusal", e.what());
    return 0;
  }
  // What was read is written back as it was read.
  for (const TVXSessionEvent& e : events) {
    const std::string line = FormatSessionEvent(e);
    try {
      if (FormatSessionEvent(ParseSessionEvent(line, 1)) != line) Fault("round trip", line);
    } catch (const EVXSessionError& x) {
      Fault("written line refused", line + " (" + x.what() + ")");
    }
  }
  // Replays are for small windows only: the surface of a 32767-pixel window
  // is gigabytes.
  if (events.size() > 200) return 0;
  for (const TVXSessionEvent& e : events)
    if (e.Kind == vxseSize && (e.X > 1000 || e.Y > 1000)) return 0;
  TVXSessionReplay replay;
  replay.OnError = [](const std::string&) {};
  replay.Run(events);
  const TVXBitmap& canvas = replay.Canvas();
  if (canvas.Width() < 0 || canvas.Height() < 0 || canvas.Width() > 1000 || canvas.Height() > 1000)
    Fault("canvas", std::to_string(canvas.Width()) + "x" + std::to_string(canvas.Height()));
  return 0;
}
