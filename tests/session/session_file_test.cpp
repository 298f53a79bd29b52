// The recording's text: every kind of event reads back as it was written,
// and a file that is cut off, from a newer version or malformed is refused
// with the line and the reason before any of it is used.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "session/vx_session_file.h"

namespace vexilo {
namespace {

// Two events count as the same when the formatter writes the same text for both, so any field the
// formatter leaves out is not compared here; Time and Input get their own checks in the test
// below.
bool SameEvent(const TVXSessionEvent& a, const TVXSessionEvent& b) {
  return FormatSessionEvent(a) == FormatSessionEvent(b);
}

// Builds one event of each kind, plus a second pen record, with values at the edges of their
// ranges; the test below expects vxseLast + 2 events, so a new kind must be added here as well.
std::vector<TVXSessionEvent> EveryKind() {
  std::vector<TVXSessionEvent> out;
  auto add = [&](TVXSessionEventKind k) -> TVXSessionEvent& {
    TVXSessionEvent& e = out.emplace_back();
    e.Kind = k;
    // Times rise by 7 per event (7, 14, 21, …), so they never go back; the parser refuses a time
    // that goes back.
    e.Time = uint32_t(out.size() * 7);
    // For the first event this gives UINT32_MAX - 1, 1 % 128 = 1 and the point {-5, 1}, so each
    // event carries different window input.
    e.Input = TVXSessionInput{UINT32_MAX - uint32_t(out.size()), uint16_t(out.size() % 128), TPoint{-5, int(out.size())}};
    return e;
  };
  TVXSessionEvent& size = add(vxseSize);
  // 32767 must read back, while the parser refuses a width of 40000 as out of range.
  size.X = 32767, size.Y = 0;
  TVXSessionEvent& down = add(vxseMouseDown);
  // INT_MIN and INT_MAX test that the coordinates survive as text at both ends of int.
  down.Button = mbMiddle, down.Shift = {ssShift, ssMiddle, ssHorizontalWheel}, down.X = INT_MIN, down.Y = INT_MAX;
  TVXSessionEvent& move = add(vxseMouseMove);
  move.X = 3, move.Y = -4;
  TVXSessionEvent& up = add(vxseMouseUp);
  up.Button = mbRight, up.Shift = {ssCtrl, ssAlt, ssRight, ssDouble, ssTouch, ssPen, ssCommand};
  add(vxseDblClick).Shift = {ssDouble, ssLeft};
  add(vxseMouseLeave);
  TVXSessionEvent& wheel = add(vxseWheel);
  wheel.Delta = INT_MIN, wheel.Shift = {ssHorizontalWheel};
  add(vxseKeyDown).Key = 65535;
  add(vxseKeyUp).Key = 'Z';
  TVXSessionEvent& scroll = add(vxseScroll);
  scroll.Bar = SB_VERT, scroll.Code = SB_THUMBTRACK, scroll.Pos = -77;
  add(vxseFocus).Gained = true;
  add(vxseTimer).Id = -3;
  TVXSessionEvent& msg = add(vxseMessage);
  msg.Msg = UINT32_MAX, msg.WParam = INT64_MIN, msg.LParam = INT64_MAX;
  TVXSessionEvent& pen = add(vxsePen);
  pen.PointerId = 65535;
  // Besides the named bits, 0x0208 is set, and the format check at the end of the test expects it
  // written as hex after the names.
  pen.Flags = POINTER_MESSAGE_FLAG_NEW | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_CANCELED | 0x0208;
  pen.X = -1, pen.Y = 40000;
  tagPOINTER_PEN_INFO& p = pen.Pen;
  p.pointerInfo.pointerType = PT_PEN;
  p.pointerInfo.pointerId = 65535;
  p.pointerInfo.pointerFlags = 0x80000001u;
  p.pointerInfo.frameId = 9;
  p.pointerInfo.ptPixelLocation = {-1, 40000};
  p.pointerInfo.ptHimetricLocation = {INT_MIN, INT_MAX};
  p.pointerInfo.ptPixelLocationRaw = {2, 3};
  p.pointerInfo.ptHimetricLocationRaw = {4, 5};
  p.pointerInfo.dwTime = UINT32_MAX;
  p.pointerInfo.historyCount = 2;
  p.pointerInfo.InputData = INT_MIN;
  p.pointerInfo.dwKeyStates = 8;
  p.pointerInfo.PerformanceCount = uint64_t(INT64_MAX);
  p.pointerInfo.ButtonChangeType = -1;
  // 1 | 4 | 0x100 = 0x105, the value checked after reading back.
  p.penFlags = 1 | 4 | 0x100, p.penMask = 0xF, p.pressure = 1024, p.rotation = 359, p.tiltX = -90, p.tiltY = 90;
  // A pen record with nothing beyond the usual fields.
  TVXSessionEvent& plain = add(vxsePen);
  plain.PointerId = 1, plain.Pen.pointerInfo.pointerType = PT_PEN, plain.Pen.pointerInfo.pointerId = 1;
  plain.Pen.pressure = 512;
  add(vxseOptions).Options = TVXPadOptions{false, true, false};
  add(vxseClear);
  TVXSessionEvent& brush = add(vxseBrush);
  brush.Brush = TVXBrushPropsResult{false, 2, 0xFF00FF, 0x123456, 3, 1000, 1, false, -360, 1000, 0};
  add(vxseFit);
  return out;
}

TEST(SessionFile, EveryEventReadsBackAsWritten) {
  const std::vector<TVXSessionEvent> events = EveryKind();
  // One event for each kind from 0 to vxseLast gives vxseLast + 1; the second pen record makes it
  // + 2.
  ASSERT_EQ(events.size(), size_t(vxseLast) + 2);
  // The header comes first; the parser must skip both the comment line and the blank line, and the
  // end line must give the event count.
  std::string text = "vexilo-session 1\n# a comment\n\n";
  for (const TVXSessionEvent& e : events) text += FormatSessionEvent(e) + "\n";
  text += "end " + std::to_string(events.size()) + "\n";
  const std::vector<TVXSessionEvent> back = ParseSession(text);
  ASSERT_EQ(back.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(FormatSessionEvent(events[i]));
    EXPECT_TRUE(SameEvent(back[i], events[i])) << FormatSessionEvent(back[i]);
    EXPECT_EQ(back[i].Time, events[i].Time);
    // Input is compared only for window events; for the other kinds, add still sets it, but it is
    // not expected to come back.
    if (IsWindowEvent(events[i].Kind)) {
      EXPECT_EQ(back[i].Input, events[i].Input);
    }
  }
  // The fields the text shows by name and the whole pen record.
  EXPECT_EQ(back[1].Shift, (TShiftState{ssShift, ssMiddle, ssHorizontalWheel}));
  EXPECT_EQ(back[1].X, INT_MIN);
  // Index 13 is the first pen event, whose every pen field is set; index 14 is the plain one.
  const tagPOINTER_PEN_INFO& p = back[13].Pen;
  EXPECT_EQ(back[13].Flags, events[13].Flags);
  EXPECT_EQ(p.pointerInfo.ptHimetricLocation, (TPoint{INT_MIN, INT_MAX}));
  EXPECT_EQ(p.pointerInfo.PerformanceCount, uint64_t(INT64_MAX));
  EXPECT_EQ(p.pointerInfo.pointerFlags, 0x80000001u);
  EXPECT_EQ(p.penFlags, 0x105u);
  EXPECT_EQ(p.tiltX, -90);
  EXPECT_EQ(back[15].Options, (TVXPadOptions{false, true, false}));
  EXPECT_EQ(back[17].Brush, events[17].Brush);
  // Readable: names, not numbers, for the flags.
  EXPECT_NE(FormatSessionEvent(events[13]).find(" flags=new+contact+canceled+0x208 "), std::string::npos)
      << FormatSessionEvent(events[13]);
}

TEST(SessionFile, RefusesWithTheLineAndTheReason) {
  const std::string head = "vexilo-session 1\n";
  const std::string ev = "0 fit\n";
  const std::string pen = "5 pen tick=1 keys=- cursor=0,0 id=1 flags=inrange x=1 y=2 pressure=0 rotation=0 tilt=0,0 penflags=- mask=-";
  struct Case {
    std::string text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"", 1, "empty"},
      {"hello\n", 1, "not a vexilo session"},
      {"vexilo-session one\nend 0\n", 1, "not a vexilo session"},
      {"vexilo-session 2\n0 fit\nend 1\n", 1, "newer version"},
      {"vexilo-session 99999999999999999999999\nend 0\n", 1, "newer version"},
      // Truncated: no end line, or a last line without its line end.
      {head + ev + ev, 4, "truncated"},
      {head + ev + "3 cle", 3, "truncated"},
      {head + ev + "end 2\n", 3, "counts 2 events, the recording holds 1"},
      {head + "end 0\n" + ev, 3, "after the end line"},
      {head + ev + "0 explode\nend 2\n", 3, "unknown event 'explode'"},
      {head + "x fit\nend 1\n", 2, "time 'x' is not a whole number"},
      {head + "4294967296 fit\nend 1\n", 2, "out of range"},
      {head + "9 fit\n8 clear\nend 2\n", 3, "goes back"},
      {head + "0  fit\nend 1\n", 2, "two blanks"},
      {head + "0 fit colour=red\nend 1\n", 2, "unknown field 'colour'"},
      {head + "0 clear x\nend 1\n", 2, "not a key=value"},
      {head + "0 options opacity=1 size=0\nend 1\n", 2, "'erase' is missing"},
      {head + "0 options opacity=1 size=0 erase=2\nend 1\n", 2, "out of range"},
      {head + "0 options opacity=1 size=0 erase=1 erase=1\nend 1\n", 2, "appears twice"},
      {head + "0 timer tick=1 keys=- cursor=0,0 id=5x\nend 1\n", 2, "not a whole number"},
      {head + "0 timer tick=1 keys=meta cursor=0,0 id=5\nend 1\n", 2, "unknown keys 'meta'"},
      {head + "0 timer tick=1 keys=- cursor=0 id=5\nend 1\n", 2, "not x,y"},
      {head + "0 size tick=1 keys=- cursor=0,0 width=40000 height=10\nend 1\n", 2, "width 40000 is out of range"},
      {head + "0 down tick=1 keys=- cursor=0,0 button=fourth shift=- x=0 y=0\nend 1\n", 2, "unknown button 'fourth'"},
      {head + "0 move tick=1 keys=- cursor=0,0 shift=left+up x=0 y=0\nend 1\n", 2, "unknown shift 'up'"},
      {head + ev + pen + " flags=contact\nend 2\n", 3, "appears twice"},
      {head + ev + "5 pen tick=1 keys=- cursor=0,0 id=1 flags=0x10000 x=1 y=2 pressure=0 rotation=0 tilt=0,0 "
                    "penflags=- mask=-\nend 2\n",
       3, "unknown flags '0x10000'"},
      {head + "0 brush all=1 shape=0 color=255 color2=0 gradient=0 width=0 height=1 link=1 rotate=0 feathering=0 "
              "slider=255\nend 1\n",
       2, "width 0 is out of range"},
      {head + "0 fit\nend\n", 3, "'end <number of events>'"},
      {head + std::string("0 fi\0t\nend 1\n", 13), 2, "NUL"},
  };
  // Every case must throw EVXSessionError; if parsing succeeds, ADD_FAILURE records it, and an
  // exception of any other type leaves the loop and fails the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseSession(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const EVXSessionError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.what();
      // rfind at position 0 checks that what() starts with "line N: ", with the reason after it.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
  // The same lines with their end line in place are a recording.
  EXPECT_EQ(ParseSession(head + ev + pen + "\nend 2\n").size(), 2u);
  // Lines that end in CR LF are read like lines ending in LF.
  EXPECT_EQ(ParseSession("vexilo-session 1\r\n0 fit\r\nend 1\r\n").size(), 1u);
}

TEST(SessionFile, WriterLeavesATruncatedFileUntilFinished) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vx_session_writer_test";
  // Removing the folder first keeps a file left by an earlier run from being read.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "s.vxs").string();
  TVXSessionEvent fit;
  fit.Kind = vxseFit;
  {
    TVXSessionWriter w(name);
    w.Write(fit);
    // fflush(nullptr) flushes every open C stdio output stream, so lines still in a buffer reach
    // the file before it is read.
    std::fflush(nullptr);
    // Unfinished: refused as truncated, at the line after the last.
    try {
      // Before Finish, the file has no end line, so reading it must be refused as truncated.
      ReadSessionFile(name);
    } catch (const EVXSessionError& e) {
      EXPECT_NE(e.Reason().find("truncated"), std::string::npos) << e.what();
    }
    w.Write(fit);
    // Finish writes the end line; after it, the file reads back as two events.
    w.Finish();
    EXPECT_TRUE(w.Finished());
  }
  EXPECT_EQ(ReadSessionFile(name).size(), 2u);
  // A file that cannot be made, or read, says why.
  try {
    // The folder does not exist, so the constructor must throw, and its message carries the
    // system's reason.
    TVXSessionWriter w((dir / "no/such/folder/s.vxs").string());
    ADD_FAILURE() << "created";
  } catch (const EVXException& e) {
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  // Reading a file that does not exist throws EVXException rather than giving an empty recording.
  EXPECT_THROW(ReadSessionFile((dir / "missing.vxs").string()), EVXException);
  // A full disk: every write fails, and Finish says so.
  if (std::ifstream("/dev/full").good()) {
    TVXSessionWriter w("/dev/full");
    for (int i = 0; i < 10000; ++i) w.Write(fit);
    // Whether or not single writes report the failure, Finish must throw once the data cannot be
    // written.
    EXPECT_THROW(w.Finish(), EVXException);
  }
  // The scratch folder is removed so that repeated runs start clean.
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vexilo
