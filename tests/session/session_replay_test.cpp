// A pad session recorded on the headless host and replayed: the replay
// paints the canvas the session painted, pixel for pixel and every time, a
// session recorded at another window size replays as a resize would, and the
// replay program writes that canvas as PNG or refuses a broken recording
// without writing anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "image/vx_bitmap.h"
#include "image/vx_bitmap_png.h"
#include "pad/vx_pad.h"
#include "platform/headless/vx_headless_host.h"
#include "session/vx_session_file.h"
#include "session/vx_session_recorder.h"
#include "session/vx_session_replay.h"
#include "tests/image/scratch_folder.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

constexpr uint16_t kHover = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY;
constexpr uint16_t kTouch = kHover | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
constexpr uint16_t kBarrel = kTouch | POINTER_MESSAGE_FLAG_SECONDBUTTON;

// The canvas as bytes: size, then each row's pixels and alpha.
std::vector<uint8_t> Picture(const TVXBitmap& b) {
  const int w = b.Width(), h = b.Height();
  std::vector<uint8_t> out(8 + size_t(w) * h * 4, 255);
  std::memcpy(out.data(), &w, 4);
  std::memcpy(out.data() + 4, &h, 4);
  const TVXBitmap* alpha = b.AlphaChannelChecked();
  uint8_t* p = out.data() + 8;
  for (int y = 0; y < h; ++y, p += size_t(w) * 4) {
    std::memcpy(p, b.ScanLine(y), size_t(w) * 3);
    if (alpha) std::memcpy(p + size_t(w) * 3, alpha->ScanLine(y), size_t(w));
  }
  return out;
}

// The pad as its window runs it, on the headless host, recording from the start.
struct TRecordingPad {
  TVXHeadlessHost host;
  TVexiloView view;
  TVXPad pad{view};
  std::unique_ptr<TVXSessionRecorder> rec;

  TRecordingPad(int w, int h, const std::string& file) : host(w, h) {
    pad.LoadViewLayout();
    view.AttachHost(&host);
    pad.Create();
    rec = std::make_unique<TVXSessionRecorder>(host, std::make_unique<TVXSessionWriter>(file), pad.Options());
    rec->Clock = [this] { return uint64_t(host.GetTickCount()); };
    host.SetFocus(true);  // the keys reach the view
    Fit();
  }
  void Fit() {
    rec->Fit();
    pad.FitCanvas();
  }
  void Resize(int w, int h) {
    host.SetClientSize(w, h);
    host.AdvanceClock(20);
    Fit();
    host.ProcessMessages();
  }
  void PenStroke(uint16_t contact, std::vector<TPoint> points, uint32_t pressure, int tilt) {
    tagPOINTER_PEN_INFO pen{};
    pen.penMask = 0xF;
    pen.tiltX = tilt;
    pen.tiltY = -tilt / 2;
    pen.penFlags = (contact & POINTER_MESSAGE_FLAG_SECONDBUTTON) ? 1 : 0;
    host.PointerUpdate(1, kHover | POINTER_MESSAGE_FLAG_NEW, points[0].X, points[0].Y, pen);
    for (const TPoint& p : points) {
      pen.pressure = pressure;
      pressure = pressure * 3 / 4 + 100;
      host.AdvanceClock(5);
      host.PointerUpdate(1, contact, p.X, p.Y, pen);
    }
    pen.pressure = 0;
    host.PointerUpdate(1, kHover, points.back().X, points.back().Y, pen);
    host.AdvanceClock(400);  // the mouse's own presses count again
    host.ProcessMessages();
  }
  void MouseStroke(std::vector<TPoint> points) {
    host.MouseDown(mbLeft, {ssLeft}, points[0].X, points[0].Y);
    for (const TPoint& p : points) {
      host.AdvanceClock(8);
      host.MouseMove({ssLeft}, p.X, p.Y);
    }
    host.MouseUp(mbLeft, {}, points.back().X, points.back().Y);
    host.ProcessMessages();
  }
  void Key(uint16_t key, TShiftState shift) {
    host.SetKeyDown(VK_CONTROL, shift.Contains(ssCtrl));
    host.KeyDown(key, shift);
    host.KeyUp(key, shift);
    host.SetKeyDown(VK_CONTROL, false);
    host.ProcessMessages();
  }
  // Strokes with pressure and tilt, the barrel button erasing, an undo,
  // the panel's commands and a resize.
  void Session() {
    PenStroke(kTouch, {{60, 100}, {160, 120}, {260, 110}, {360, 150}}, 900, 30);
    PenStroke(kTouch, {{80, 300}, {200, 260}, {320, 330}}, 400, -45);
    PenStroke(kBarrel, {{200, 60}, {200, 160}, {210, 260}}, 1000, 0);  // erases across both
    MouseStroke({{150, 360}, {250, 380}, {350, 360}});
    Key('Z', {ssCtrl});  // the mouse stroke goes again
    TVXPadOptions o = pad.Options();
    o.SizeEffect = true;
    rec->Options(o);
    pad.SetOptions(o);
    TVXBrushPropsResult green;
    green.Color = 0x00C000;
    green.Width = green.Height = 24;
    green.Trackbar = 200;
    rec->Brush(green);
    pad.ApplyBrushProps(green);
    PenStroke(kTouch, {{100, 200}, {300, 220}}, 1024, 10);
    Resize(420, 300);  // narrower: the canvas keeps its centre
    PenStroke(kTouch, {{20, 20}, {400, 280}}, 700, 60);
    host.AdvanceClock(50);
  }
  std::vector<TVXSessionEvent> Finish() {
    rec->Finish();
    rec.reset();
    return ReadSessionFile(fFile);
  }
  std::string fFile;
};

std::unique_ptr<TRecordingPad> Record(int w, int h, const std::string& file) {
  auto pad = std::make_unique<TRecordingPad>(w, h, file);
  pad->fFile = file;
  pad->Session();
  return pad;
}

TEST(SessionReplay, PaintsTheRecordedCanvasEveryTime) {
  const test::ScratchFolder dir("vx_session_replay_test");
  const auto live = Record(TVXPad::DesignViewWidth, TVXPad::DesignViewHeight, dir / "s.vxs");
  const std::vector<uint8_t> painted = Picture(*live->view.VXBitmap());
  const std::vector<TVXSessionEvent> events = live->Finish();
  // The session did what it says: strokes, erasing and the undo left marks.
  const TVXBitmap& canvas = *live->view.VXBitmap();
  EXPECT_EQ(canvas.Width(), 420);
  EXPECT_EQ(canvas.Height(), 300);
  int kinds[vxseLast + 1] = {};
  for (const TVXSessionEvent& e : events) ++kinds[e.Kind];
  EXPECT_GT(kinds[vxsePen], 20);
  EXPECT_EQ(kinds[vxseKeyDown], 1);
  EXPECT_EQ(kinds[vxseBrush], 1);
  EXPECT_EQ(kinds[vxseSize], 2);

  for (int run = 0; run < 2; ++run) {
    TVXSessionReplay replay;
    replay.Run(events);
    EXPECT_TRUE(Picture(replay.Canvas()) == painted) << "run " << run;
  }

  // Each part of the session matters: without the undo, or without the
  // barrel button, the canvas differs.
  for (TVXSessionEventKind dropped : {vxseKeyDown, vxseBrush, vxseOptions}) {
    std::vector<TVXSessionEvent> less;
    for (const TVXSessionEvent& e : events)
      if (e.Kind != dropped) less.push_back(e);
    TVXSessionReplay replay;
    replay.Run(less);
    EXPECT_FALSE(Picture(replay.Canvas()) == painted) << "without event kind " << int(dropped);
  }
  std::vector<TVXSessionEvent> noBarrel = events;
  for (TVXSessionEvent& e : noBarrel) e.Flags &= uint16_t(~POINTER_MESSAGE_FLAG_SECONDBUTTON);
  TVXSessionReplay replay;
  replay.Run(noBarrel);
  EXPECT_FALSE(Picture(replay.Canvas()) == painted) << "without the barrel button";
}

TEST(SessionReplay, ARecordingMadeAtAnotherSizeReplaysAsAResize) {
  const test::ScratchFolder dir("vx_session_size_test");
  // Recorded in a window of 500 x 380, replayed from the pad's usual size.
  const auto live = Record(500, 380, dir / "s.vxs");
  const std::vector<uint8_t> painted = Picture(*live->view.VXBitmap());
  const std::vector<TVXSessionEvent> events = live->Finish();
  ASSERT_EQ(events.front().Kind, vxseSize);
  EXPECT_EQ(events.front().X, 500);

  TVXSessionReplay replay;
  ASSERT_EQ(replay.Window().ClientWidth(), TVXPad::DesignViewWidth);
  replay.Run(events);
  EXPECT_TRUE(Picture(replay.Canvas()) == painted);

  // The same as a pad of the usual size that the user made 500 x 380 before drawing.
  TVXSessionReplay resized;
  resized.Window().SetClientSize(500, 380);
  resized.Pad().FitCanvas();
  std::vector<TVXSessionEvent> rest(events.begin() + 1, events.end());
  resized.Run(rest);
  EXPECT_TRUE(Picture(resized.Canvas()) == painted);
}

// Runs the replay program; its exit code, and what it wrote on stderr.
int RunReplay(const std::string& args, std::string& output) {
  // Without a display or a Qt platform to find.
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(VEXILO_REPLAY_PROGRAM) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  output.clear();
  std::array<char, 512> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SessionReplay, TheProgramWritesTheCanvasOrRefusesTheRecording) {
  const test::ScratchFolder dir("vx_session_program_test");
  const auto live = Record(TVXPad::DesignViewWidth, TVXPad::DesignViewHeight, dir / "s.vxs");
  const std::vector<uint8_t> painted = Picture(*live->view.VXBitmap());
  live->Finish();

  std::string out;
  ASSERT_EQ(RunReplay(dir / "s.vxs" + " --out " + dir / "a.png", out), 0) << out;
  ASSERT_EQ(RunReplay(dir / "s.vxs" + " --out " + dir / "b.png", out), 0) << out;
  TVXBitmap png;
  VXReadPng(dir / "a.png", png);
  EXPECT_TRUE(Picture(png) == painted);
  std::ifstream a(dir / "a.png", std::ios::binary), b(dir / "b.png", std::ios::binary);
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_EQ(sa.str(), sb.str()) << "the same recording, the same file";

  // Cut off near the end, or spoiled on one line: refused with the line, no image.
  std::ifstream in(dir / "s.vxs", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string whole = text.str();
  const size_t lines = size_t(std::count(whole.begin(), whole.end(), '\n'));
  struct Case {
    std::string text;
    std::string line;
  };
  std::string spoiled = whole;
  const size_t at = spoiled.find(" pen ", spoiled.size() / 2);
  spoiled.replace(spoiled.find("pressure=", at), 9, "pressure=x");
  const std::string noEnd = whole.substr(0, whole.rfind("end "));
  const Case cases[] = {
      {noEnd, "line " + std::to_string(lines) + ": the end line is missing"},
      {noEnd.substr(0, noEnd.size() - 10), "line " + std::to_string(lines - 1) + ": the line is cut off"},
      {spoiled, "line " + std::to_string(std::count(spoiled.begin(), spoiled.begin() + long(at), '\n') + 1) +
                    ": pressure 'x"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "bad.vxs", std::ios::binary) << c.text;
    std::filesystem::remove(dir / "bad.png");
    EXPECT_EQ(RunReplay(dir / "bad.vxs" + " --out " + dir / "bad.png", out), 1) << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
  }
  EXPECT_EQ(RunReplay(dir / "s.vxs", out), 2) << out;
  EXPECT_NE(out.find("--out"), std::string::npos) << out;
  // A PNG that cannot be written says why.
  EXPECT_EQ(RunReplay(dir / "s.vxs" + " --out " + dir / "no/such/dir/c.png", out), 1) << out;
  EXPECT_NE(out.find("c.png"), std::string::npos) << out;
}

}  // namespace
}  // namespace vexilo
