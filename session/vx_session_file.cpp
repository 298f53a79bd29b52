/*
 * Reads and writes the text form of a pen session: a header line with the format tag and version,
 * one line per event, and an end line with the event count. FormatSessionEvent turns an event into
 * "time kind key=value ..." and ParseSessionEvent reads such a line back through TLineReader,
 * which splits on single blanks, finds fields by key, checks each number's range and rejects any
 * field left unread. ParseSession walks the lines, checking the header, the order of times and the
 * end count, and ReadSessionFile loads a whole file first. TVXSessionWriter appends formatted
 * lines, keeps the first write error, and Finish writes the end line and reports that error.
 */
#include "session/vx_session_file.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace vexilo {

namespace {

constexpr std::string_view kMagic = "vexilo-session";
// Far beyond any session a person records (an hour of a 1000 Hz pen is some
// 700 MB less than this); a larger file is refused before it is read.
constexpr std::streamoff kMaxFileSize = std::streamoff(1) << 31;

// Indexed by TVXSessionEventKind, so the order must follow the enum; FormatSessionEvent writes
// these names and ParseSessionEvent looks them up.
const char* const kKindNames[vxseLast + 1] = {
    "size", "down",    "move",  "up",    "dblclick", "leave", "wheel", "keydown", "keyup",
    "scroll", "focus", "timer", "message", "pen",    "options", "clear", "brush", "fit",
};

struct TFlagName {
  uint32_t Bit;
  const char* Name;
};
// Each entry names one bit; FormatFlags and TLineReader::Flags share the table, so a name written
// is a name read back.
const TFlagName kShiftNames[] = {
    {1u << ssShift, "shift"}, {1u << ssAlt, "alt"},     {1u << ssCtrl, "ctrl"},   {1u << ssLeft, "left"},
    {1u << ssRight, "right"}, {1u << ssMiddle, "middle"}, {1u << ssDouble, "double"}, {1u << ssTouch, "touch"},
    {1u << ssPen, "pen"},     {1u << ssCommand, "command"}, {1u << ssHorizontalWheel, "hwheel"},
};
const TFlagName kKeyNames[] = {
    {1u << vxskLButton, "lbutton"}, {1u << vxskRButton, "rbutton"}, {1u << vxskMButton, "mbutton"},
    {1u << vxskShift, "shift"},     {1u << vxskControl, "ctrl"},    {1u << vxskMenu, "alt"},
    {1u << vxskPrimary, "primary"},
};
const TFlagName kPointerFlagNames[] = {
    {POINTER_MESSAGE_FLAG_NEW, "new"},           {POINTER_MESSAGE_FLAG_INRANGE, "inrange"},
    {POINTER_MESSAGE_FLAG_INCONTACT, "contact"}, {POINTER_MESSAGE_FLAG_FIRSTBUTTON, "first"},
    {POINTER_MESSAGE_FLAG_SECONDBUTTON, "second"}, {POINTER_MESSAGE_FLAG_THIRDBUTTON, "third"},
    {POINTER_MESSAGE_FLAG_FOURTHBUTTON, "fourth"}, {POINTER_MESSAGE_FLAG_FIFTHBUTTON, "fifth"},
    {POINTER_MESSAGE_FLAG_PRIMARY, "primary"},   {POINTER_MESSAGE_FLAG_CONFIDENCE, "confidence"},
    {POINTER_MESSAGE_FLAG_CANCELED, "canceled"},
};
// Only these bits get names; any other set bit is written and read as a hexadecimal number.
const TFlagName kPenFlagNames[] = {{1, "barrel"}, {2, "inverted"}, {4, "eraser"}};
const TFlagName kPenMaskNames[] = {{1, "pressure"}, {2, "rotation"}, {4, "tiltx"}, {8, "tilty"}};
// Looked up by position: the index of the matching name becomes the TMouseButton or
// TVXScrollBarKind value.
const char* const kButtonNames[] = {"left", "right", "middle"};
const char* const kBarNames[] = {"horz", "vert"};

// Names joined by '+', bits without a name as one hexadecimal number, "-"
// for none.
template <size_t N>
std::string FormatFlags(uint32_t v, const TFlagName (&names)[N]) {
  // Each named bit found is appended and cleared from v, so what remains has no name: keys 0x41
  // give "lbutton+primary", penflags 9 give "barrel+0x8", and 0 gives "-".
  std::string s;
  for (const TFlagName& f : names) {
    if ((v & f.Bit) == 0) continue;
    if (!s.empty()) s += '+';
    s += f.Name;
    v &= ~f.Bit;
  }
  if (v != 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", unsigned(v));
    if (!s.empty()) s += '+';
    s += hex;
  }
  return s.empty() ? "-" : s;
}

// Written as "x,y" with no blank, which TLineReader::Point splits at the first comma.
std::string Pt(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// ---- reading ----

class TLineReader {
 public:
  // Splits at every single blank; because the loop also runs with i equal to the size, a trailing
  // blank yields an empty token and fails, as does a leading or doubled blank.
  TLineReader(std::string_view text, int line) : fLine(line) {
    size_t i = 0;
    while (i <= text.size()) {
      size_t j = text.find(' ', i);
      if (j == std::string_view::npos) j = text.size();
      if (j == i) Fail("two blanks in a row, or a blank at the start or end of the line");
      fTokens.push_back(text.substr(i, j - i));
      i = j + 1;
    }
  }
  // Throws EVXSessionError with this line's number; [[noreturn]] lets Value and Choice end without
  // a return.
  [[noreturn]] void Fail(const std::string& reason) const { throw EVXSessionError(fLine, reason); }
  size_t Count() const { return fTokens.size(); }
  std::string_view Token(size_t i) const { return fTokens[i]; }

  // The key=value fields from the given token on.
  void TakeFields(size_t from) {
    // Fields may come in any order; a token without '=', with an empty key or with an empty value
    // is refused, and so is a key given twice.
    for (size_t i = from; i < fTokens.size(); ++i) {
      const std::string_view t = fTokens[i];
      const size_t eq = t.find('=');
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == t.size())
        Fail("'" + std::string(t) + "' is not a key=value field");
      const std::string_view key = t.substr(0, eq);
      for (const auto& f : fFields)
        if (f.Key == key) Fail("the field '" + std::string(key) + "' appears twice");
      fFields.push_back(TField{key, t.substr(eq + 1), false});
    }
  }
  // Every field must have been asked for.
  void CheckAllUsed() const {
    // Only Value marks a field used, so a field the event kind never asks for, such as x on a size
    // event, is refused here.
    for (const auto& f : fFields)
      if (!f.Used) Fail("unknown field '" + std::string(f.Key) + "'");
  }
  bool Has(std::string_view key) const {
    for (const auto& f : fFields)
      if (f.Key == key) return true;
    return false;
  }
  // The returned view points into the line text given to the constructor and is valid only while
  // that text lives.
  std::string_view Value(std::string_view key) {
    for (auto& f : fFields) {
      if (f.Key != key) continue;
      f.Used = true;
      return f.Value;
    }
    Fail("the field '" + std::string(key) + "' is missing");
  }

  // from_chars takes an optional minus and decimal digits only; an overflow or a whole number
  // outside lo..hi reports the range, and any other failure or trailing text reports a non-number:
  // width=40000 is out of range (0 to 32767), width=12px is not a whole number.
  int64_t Number(std::string_view key, std::string_view text, int64_t lo, int64_t hi) const {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && p == end && (v < lo || v > hi)))
      Fail(std::string(key) + " " + std::string(text) + " is out of range (" + std::to_string(lo) + " to " +
           std::to_string(hi) + ")");
    if (ec != std::errc() || p != end) Fail(std::string(key) + " '" + std::string(text) + "' is not a whole number");
    return v;
  }
  int64_t Int(std::string_view key, int64_t lo, int64_t hi) { return Number(key, Value(key), lo, hi); }
  // An absent optional field reads as 0, which FormatSessionEvent leaves out, so zero values
  // round-trip.
  int64_t OptInt(std::string_view key, int64_t lo, int64_t hi) { return Has(key) ? Int(key, lo, hi) : 0; }
  int I32(std::string_view key) { return int(Int(key, INT32_MIN, INT32_MAX)); }
  bool Bool(std::string_view key) { return Int(key, 0, 1) != 0; }
  TPoint Point(std::string_view key) {
    const std::string_view v = Value(key);
    const size_t comma = v.find(',');
    if (comma == std::string_view::npos) Fail(std::string(key) + " '" + std::string(v) + "' is not x,y");
    // Only the first comma splits; in "1,2,3" the y part "2,3" has trailing text and fails as not
    // a whole number.
    return TPoint{int(Number(key, v.substr(0, comma), INT32_MIN, INT32_MAX)),
                  int(Number(key, v.substr(comma + 1), INT32_MIN, INT32_MAX))};
  }
  TPoint OptPoint(std::string_view key) { return Has(key) ? Point(key) : TPoint{}; }
  template <size_t N>
  uint32_t Flags(std::string_view key, const TFlagName (&names)[N], uint32_t allowed) {
    const std::string_view v = Value(key);
    // "-" means no bits; otherwise the names are split at '+', and each must be a table name or a
    // nonzero hexadecimal number whose bits all lie within allowed.
    if (v == "-") return 0;
    uint32_t out = 0;
    size_t i = 0;
    while (i <= v.size()) {
      size_t j = v.find('+', i);
      if (j == std::string_view::npos) j = v.size();
      const std::string_view name = v.substr(i, j - i);
      uint32_t bit = 0;
      for (const TFlagName& f : names)
        if (name == f.Name) bit = f.Bit;
      // Hex is tried only when no name matched; with allowed 0x7F, "0x80" and "0x0" are refused
      // while "0x40" passes.
      if (bit == 0 && name.size() > 2 && name.substr(0, 2) == "0x") {
        uint64_t h = 0;
        const auto [p, ec] = std::from_chars(name.data() + 2, name.data() + name.size(), h, 16);
        if (ec == std::errc() && p == name.data() + name.size() && h != 0 && h <= allowed && (h & ~uint64_t(allowed)) == 0)
          bit = uint32_t(h);
      }
      // An empty name, as from a doubled or trailing '+', matches nothing and fails here.
      if (bit == 0) Fail("unknown " + std::string(key) + " '" + std::string(name) + "'");
      out |= bit;
      i = j + 1;
    }
    return out;
  }
  template <size_t N>
  int Choice(std::string_view key, const char* const (&names)[N]) {
    const std::string_view v = Value(key);
    for (size_t i = 0; i < N; ++i)
      if (v == names[i]) return int(i);
    Fail("unknown " + std::string(key) + " '" + std::string(v) + "'");
  }

 private:
  struct TField {
    std::string_view Key, Value;
    bool Used;
  };
  int fLine;
  std::vector<std::string_view> fTokens;
  std::vector<TField> fFields;
};

}  // namespace

// The stored message is prefixed with "line N: ", and the line and the bare reason are also kept
// apart.
EVXSessionError::EVXSessionError(int Line, const std::string& Reason)
    : EVXException("line " + std::to_string(Line) + ": " + Reason), fLine(Line), fReason(Reason) {}

std::string FormatSessionEvent(const TVXSessionEvent& e) {
  std::ostringstream o;
  // Window events carry tick, keys and cursor first; the remaining fields depend on the kind and
  // match ParseSessionEvent field for field.
  o << e.Time << ' ' << kKindNames[e.Kind];
  if (IsWindowEvent(e.Kind))
    o << " tick=" << e.Input.Tick << " keys=" << FormatFlags(e.Input.Keys, kKeyNames) << " cursor=" << Pt(e.Input.Cursor);
  const auto shift = [&] { return FormatFlags(uint32_t(e.Shift.Bits().to_ulong()), kShiftNames); };
  const auto xy = [&] { o << " x=" << e.X << " y=" << e.Y; };
  switch (e.Kind) {
    case vxseSize: o << " width=" << e.X << " height=" << e.Y; break;
    case vxseMouseDown:
    case vxseMouseUp:
      o << " button=" << kButtonNames[e.Button] << " shift=" << shift();
      xy();
      break;
    case vxseMouseMove:
    case vxseDblClick:
      o << " shift=" << shift();
      xy();
      break;
    case vxseMouseLeave: break;
    case vxseWheel:
      o << " shift=" << shift() << " delta=" << e.Delta;
      xy();
      break;
    case vxseKeyDown:
    case vxseKeyUp: o << " key=" << e.Key << " shift=" << shift(); break;
    case vxseScroll: o << " bar=" << kBarNames[e.Bar] << " code=" << e.Code << " pos=" << e.Pos; break;
    case vxseFocus: o << " gained=" << int(e.Gained); break;
    case vxseTimer: o << " id=" << e.Id; break;
    case vxseMessage: o << " msg=" << e.Msg << " wparam=" << e.WParam << " lparam=" << e.LParam; break;
    case vxsePen: {
      const tagPOINTER_PEN_INFO& p = e.Pen;
      const tagPOINTER_INFO& i = p.pointerInfo;
      o << " id=" << e.PointerId << " flags=" << FormatFlags(e.Flags, kPointerFlagNames);
      xy();
      o << " pressure=" << p.pressure << " rotation=" << p.rotation << " tilt=" << p.tiltX << ',' << p.tiltY
        << " penflags=" << FormatFlags(p.penFlags, kPenFlagNames) << " mask=" << FormatFlags(p.penMask, kPenMaskNames);
      // The rest of the record where it holds anything.
      if (i.pointerFlags != 0) o << " pointerflags=" << FormatFlags(i.pointerFlags, kPointerFlagNames);
      if (i.frameId != 0) o << " frame=" << i.frameId;
      if (i.ptPixelLocation != TPoint{}) o << " pixel=" << Pt(i.ptPixelLocation);
      if (i.ptHimetricLocation != TPoint{}) o << " himetric=" << Pt(i.ptHimetricLocation);
      if (i.ptPixelLocationRaw != TPoint{}) o << " rawpixel=" << Pt(i.ptPixelLocationRaw);
      if (i.ptHimetricLocationRaw != TPoint{}) o << " rawhimetric=" << Pt(i.ptHimetricLocationRaw);
      if (i.dwTime != 0) o << " time=" << i.dwTime;
      if (i.historyCount != 0) o << " history=" << i.historyCount;
      if (i.InputData != 0) o << " input=" << i.InputData;
      if (i.dwKeyStates != 0) o << " keystates=" << i.dwKeyStates;
      if (i.PerformanceCount != 0) o << " perf=" << i.PerformanceCount;
      if (i.ButtonChangeType != 0) o << " change=" << i.ButtonChangeType;
      break;
    }
    case vxseOptions:
      o << " opacity=" << int(e.Options.OpacityEffect) << " size=" << int(e.Options.SizeEffect)
        << " erase=" << int(e.Options.RightClickErase);
      break;
    case vxseClear:
    case vxseFit: break;
    case vxseBrush: {
      const TVXBrushPropsResult& b = e.Brush;
      o << " all=" << int(b.ApplyAll) << " shape=" << b.Shape << " color=" << b.Color << " color2=" << b.Color2
        << " gradient=" << b.Gradient << " width=" << b.Width << " height=" << b.Height << " link=" << int(b.Link)
        << " rotate=" << b.Rotate << " feathering=" << b.Feathering << " slider=" << b.Trackbar;
      break;
    }
  }
  return o.str();
}

TVXSessionEvent ParseSessionEvent(std::string_view Text, int Line) {
  TLineReader r(Text, Line);
  if (r.Count() < 2) r.Fail("an event needs its time and its kind");
  TVXSessionEvent e;
  e.Time = uint32_t(r.Number("time", r.Token(0), 0, UINT32_MAX));
  const std::string_view kind = r.Token(1);
  int k = -1;
  for (int i = 0; i <= vxseLast; ++i)
    if (kind == kKindNames[i]) k = i;
  if (k < 0) r.Fail("unknown event '" + std::string(kind) + "'");
  e.Kind = TVXSessionEventKind(k);
  // Fields start at the third token; from here on every lookup is by key.
  r.TakeFields(2);

  if (IsWindowEvent(e.Kind)) {
    e.Input.Tick = uint32_t(r.Int("tick", 0, UINT32_MAX));
    // allowed is (1 << 7) - 1 = 0x7F, the seven TVXSessionKey bits from vxskLButton to
    // vxskPrimary.
    e.Input.Keys = uint16_t(r.Flags("keys", kKeyNames, (1u << (vxskLast + 1)) - 1));
    e.Input.Cursor = r.Point("cursor");
  }
  const auto shift = [&] {
    // Allowed bits run from bit 0 up to and including ssHorizontalWheel.
    e.Shift = TShiftState::FromBits(std::bitset<16>(r.Flags("shift", kShiftNames, (1u << (ssHorizontalWheel + 1)) - 1)));
  };
  const auto xy = [&] {
    e.X = r.I32("x");
    e.Y = r.I32("y");
  };
  switch (e.Kind) {
    case vxseSize:
      // Width and height are capped at VXSessionMaxClient, the same cap TVXReplayHost::Deliver
      // applies.
      e.X = int(r.Int("width", 0, VXSessionMaxClient));
      e.Y = int(r.Int("height", 0, VXSessionMaxClient));
      break;
    case vxseMouseDown:
    case vxseMouseUp:
      e.Button = TMouseButton(r.Choice("button", kButtonNames));
      shift();
      xy();
      break;
    case vxseMouseMove:
    case vxseDblClick:
      shift();
      xy();
      break;
    case vxseMouseLeave: break;
    case vxseWheel:
      shift();
      e.Delta = r.I32("delta");
      xy();
      break;
    case vxseKeyDown:
    case vxseKeyUp:
      e.Key = uint16_t(r.Int("key", 0, UINT16_MAX));
      shift();
      break;
    case vxseScroll:
      e.Bar = TVXScrollBarKind(r.Choice("bar", kBarNames));
      e.Code = r.I32("code");
      e.Pos = r.I32("pos");
      break;
    case vxseFocus: e.Gained = r.Bool("gained"); break;
    case vxseTimer: e.Id = r.I32("id"); break;
    case vxseMessage:
      e.Msg = uint32_t(r.Int("msg", 0, UINT32_MAX));
      e.WParam = r.Int("wparam", INT64_MIN, INT64_MAX);
      e.LParam = r.Int("lparam", INT64_MIN, INT64_MAX);
      break;
    case vxsePen: {
      tagPOINTER_PEN_INFO& p = e.Pen;
      tagPOINTER_INFO& i = p.pointerInfo;
      e.PointerId = uint16_t(r.Int("id", 0, UINT16_MAX));
      e.Flags = uint16_t(r.Flags("flags", kPointerFlagNames, 0xFFFF));
      xy();
      // Whatever the window's pen record held is taken back as it was: the
      // view copes with a driver's values beyond the usual ranges.
      p.pressure = uint32_t(r.Int("pressure", 0, UINT32_MAX));
      p.rotation = uint32_t(r.Int("rotation", 0, UINT32_MAX));
      const TPoint tilt = r.Point("tilt");
      p.tiltX = tilt.X;
      p.tiltY = tilt.Y;
      p.penFlags = r.Flags("penflags", kPenFlagNames, 0xFFFFFFFFu);
      p.penMask = r.Flags("mask", kPenMaskNames, 0xFFFFFFFFu);
      // Type and pointer id are not written to the file; they are rebuilt here, so the record
      // carries the event's own id.
      i.pointerType = PT_PEN;
      i.pointerId = e.PointerId;
      // pointerflags is optional: Has is checked before Flags, so an absent field gives 0 instead
      // of failing.
      i.pointerFlags = r.Has("pointerflags") ? r.Flags("pointerflags", kPointerFlagNames, 0xFFFFFFFFu) : 0;
      i.frameId = uint32_t(r.OptInt("frame", 0, UINT32_MAX));
      i.ptPixelLocation = r.OptPoint("pixel");
      i.ptHimetricLocation = r.OptPoint("himetric");
      i.ptPixelLocationRaw = r.OptPoint("rawpixel");
      i.ptHimetricLocationRaw = r.OptPoint("rawhimetric");
      i.dwTime = uint32_t(r.OptInt("time", 0, UINT32_MAX));
      i.historyCount = uint32_t(r.OptInt("history", 0, UINT32_MAX));
      i.InputData = int32_t(r.OptInt("input", INT32_MIN, INT32_MAX));
      i.dwKeyStates = uint32_t(r.OptInt("keystates", 0, UINT32_MAX));
      // Read through int64_t, so the accepted range stops at INT64_MAX.
      i.PerformanceCount = uint64_t(r.OptInt("perf", 0, INT64_MAX));
      i.ButtonChangeType = int32_t(r.OptInt("change", INT32_MIN, INT32_MAX));
      break;
    }
    case vxseOptions:
      e.Options.OpacityEffect = r.Bool("opacity");
      e.Options.SizeEffect = r.Bool("size");
      e.Options.RightClickErase = r.Bool("erase");
      break;
    case vxseClear:
    case vxseFit: break;
    case vxseBrush: {
      TVXBrushPropsResult& b = e.Brush;
      b.ApplyAll = r.Bool("all");
      b.Shape = int(r.Int("shape", 0, 2));
      b.Color = TColor(r.Int("color", 0, UINT32_MAX));
      b.Color2 = TColor(r.Int("color2", 0, UINT32_MAX));
      b.Gradient = int(r.Int("gradient", 0, int(gpgBottomRight)));
      // The dialog's own ranges.
      b.Width = int(r.Int("width", 1, 1000));
      b.Height = int(r.Int("height", 1, 1000));
      b.Link = r.Bool("link");
      b.Rotate = int(r.Int("rotate", -360, 360));
      b.Feathering = int(r.Int("feathering", 0, 1000));
      b.Trackbar = int(r.Int("slider", 0, 255));
      break;
    }
  }
  // Run after every lookup, so extra or misspelled fields fail the line.
  r.CheckAllUsed();
  return e;
}

std::vector<TVXSessionEvent> ParseSession(std::string_view Text) {
  std::vector<TVXSessionEvent> events;
  if (Text.empty()) throw EVXSessionError(1, "the file is empty: no vexilo session");
  int line = 0;
  size_t at = 0;
  bool ended = false;
  uint32_t lastTime = 0;
  while (at < Text.size()) {
    ++line;
    const size_t nl = Text.find('\n', at);
    // Every line, the last one included, must end with '\n'; text after the final newline means
    // the write stopped mid-line.
    if (nl == std::string_view::npos)
      throw EVXSessionError(line, "the line is cut off (no line end): the recording is truncated");
    std::string_view s = Text.substr(at, nl - at);
    at = nl + 1;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);  // written on another system
    if (s.find('\0') != std::string_view::npos) throw EVXSessionError(line, "a NUL byte: not a text line");

    if (line == 1) {
      const std::string want = std::string(kMagic) + " " + std::to_string(VXSessionVersion);
      if (s.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ")
        throw EVXSessionError(line, "not a vexilo session (the first line is not '" + want + "')");
      const std::string_view v = s.substr(kMagic.size() + 1);
      int64_t version = 0;
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), version);
      // An overflowing number or one above VXSessionVersion is a newer format; a non-number,
      // trailing text or a version below 1 is not a session, so "vexilo-session 0" is refused as
      // not a session.
      if (ec == std::errc::result_out_of_range || (ec == std::errc() && p == v.data() + v.size() && version > VXSessionVersion))
        throw EVXSessionError(line, "recorded by a newer version (format " + std::string(v) +
                                        "); this program reads format " + std::to_string(VXSessionVersion));
      if (ec != std::errc() || p != v.data() + v.size() || version < 1)
        throw EVXSessionError(line, "not a vexilo session (the first line is not '" + want + "')");
      continue;
    }
    if (s.empty() || s.front() == '#') continue;
    if (ended) throw EVXSessionError(line, "an event after the end line");
    // Only "end" or "end " starts the end line; the reader then requires exactly one count token,
    // which must equal the events read so far.
    if (s.substr(0, 4) == "end " || s == "end") {
      TLineReader r(s, line);
      if (r.Count() != 2) r.Fail("the end line is 'end <number of events>'");
      const int64_t count = r.Number("the event count", r.Token(1), 0, INT64_MAX);
      if (uint64_t(count) != events.size())
        r.Fail("the end line counts " + std::to_string(count) + " events, the recording holds " +
               std::to_string(events.size()));
      ended = true;
      continue;
    }
    TVXSessionEvent e = ParseSessionEvent(s, line);
    // Equal times are allowed; only a step back fails, such as 120 after 125.
    if (e.Time < lastTime)
      throw EVXSessionError(line, "time " + std::to_string(e.Time) + " goes back (the event before is at " +
                                      std::to_string(lastTime) + ")");
    lastTime = e.Time;
    events.push_back(e);
  }
  // Reported on the line after the last one read.
  if (!ended) throw EVXSessionError(line + 1, "the end line is missing: the recording is truncated");
  return events;
}

std::vector<TVXSessionEvent> ReadSessionFile(const std::string& FileName) {
  // Opened in binary mode so the '\r' handling in ParseSession sees the bytes as stored.
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EVXException("Cannot open the recording " + FileName + ": " + std::strerror(errno));
  in.seekg(0, std::ios::end);
  // The size comes from seeking to the end; tellg gives -1 on failure.
  const std::streamoff size = in.tellg();
  if (size < 0) throw EVXException("Cannot read the recording " + FileName);
  if (size > kMaxFileSize) throw EVXException("The recording " + FileName + " is too large to be a pen session");
  in.seekg(0);
  // The whole file is read into one string before parsing, so a bad line anywhere rejects the
  // session before any event is replayed.
  std::string text(size_t(size), '\0');
  if (!in.read(text.data(), size)) throw EVXException("Cannot read the recording " + FileName);
  return ParseSession(text);
}

// ---- writing ----

TVXSessionWriter::TVXSessionWriter(const std::string& FileName) : fFileName(FileName) {
  // Opening truncates any existing file; the header and a comment line follow at once.
  fFile = std::fopen(FileName.c_str(), "wb");
  if (fFile == nullptr)
    throw EVXException("Cannot create the recording " + FileName + ": " + std::strerror(errno));
  Put(std::string(kMagic) + " " + std::to_string(VXSessionVersion));
  Put("# time(ms) event fields; window events carry the tick, the keys held and the cursor");
}

TVXSessionWriter::~TVXSessionWriter() {
  // Left unfinished, the file reads as truncated.
  if (fFile != nullptr) std::fclose(fFile);
}

void TVXSessionWriter::Put(const std::string& Line) {
  // After the first failed write nothing more is written, and fError keeps that first errno, or
  // EIO when the library set none.
  if (fFile == nullptr || fError != 0) return;
  if (std::fwrite(Line.data(), 1, Line.size(), fFile) != Line.size() || std::fputc('\n', fFile) == EOF)
    fError = errno != 0 ? errno : EIO;
}

void TVXSessionWriter::Write(const TVXSessionEvent& Event) {
  if (fFile == nullptr) return;
  Put(FormatSessionEvent(Event));
  // The count grows only while no error has occurred, so it matches the event lines actually
  // written.
  if (fError == 0) ++fCount;
}

void TVXSessionWriter::Finish() {
  if (fFile == nullptr) return;
  // ParseSession checks that this count equals the events it reads back.
  Put("end " + std::to_string(fCount));
  int error = fError;
  // Flush and close errors are kept only when nothing failed before, so the first failure is the
  // one reported.
  if (std::fflush(fFile) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  if (std::fclose(fFile) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  // Cleared before any throw, so the destructor does not close the file again and a second Finish
  // does nothing.
  fFile = nullptr;
  if (error != 0)
    throw EVXException("The recording " + fFileName + " could not be written: " + std::strerror(error));
}

}  // namespace vexilo
