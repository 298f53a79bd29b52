// vexilo_replay: replays a recorded pen session of the pad without a screen
// and writes the canvas as a PNG file.
//
//   vexilo_replay SESSION --out CANVAS.png
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "image/vx_bitmap_png.h"
#include "session/vx_session_file.h"
#include "session/vx_session_replay.h"

namespace {

int Usage(const char* why) {
  if (why != nullptr) std::fprintf(stderr, "vexilo_replay: %s\n", why);
  std::fprintf(why != nullptr ? stderr : stdout,
               "usage: vexilo_replay SESSION --out CANVAS.png\n"
               "Replays a session recorded by 'vexilo-pad --record SESSION' without a screen and writes\n"
               "the canvas as PNG. The same session always gives the same image.\n");
  return why != nullptr ? 2 : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  std::string session, out;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) return Usage(nullptr);
    if (std::strcmp(a, "--out") == 0 || std::strcmp(a, "-o") == 0) {
      if (i + 1 >= argc) return Usage("--out needs a file name");
      if (!out.empty()) return Usage("--out given twice");
      out = argv[++i];
    } else if (a[0] == '-' && a[1] != '\0') {
      return Usage((std::string("unknown option ") + a).c_str());
    } else if (session.empty()) {
      session = a;
    } else {
      return Usage("one session at a time");
    }
  }
  if (session.empty()) return Usage("no session given");
  if (out.empty()) return Usage("no --out file given");

  try {
    // Checked whole before anything is replayed.
    const auto events = vexilo::ReadSessionFile(session);
    vexilo::TVXSessionReplay replay;
    // An error the pad's window would have shown: the replay goes on, as the pad did.
    replay.OnError = [](const std::string& message) { std::fprintf(stderr, "vexilo_replay: %s\n", message.c_str()); };
    replay.Run(events);
    vexilo::VXWritePng(replay.Canvas(), out);
  } catch (const vexilo::EVXSessionError& e) {
    std::fprintf(stderr, "vexilo_replay: %s: %s\n", session.c_str(), e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexilo_replay: %s\n", e.what());
    return 1;
  }
  return 0;
}
