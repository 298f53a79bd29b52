// The recording of a pen session as text: one line per event, readable and
// diffable, versioned.
//
//   vexilo-session 1
//   # comments and blank lines are allowed
//   0 size tick=81234 keys=- cursor=0,0 width=616 height=832
//   16 pen tick=81250 keys=- cursor=120,80 id=1 flags=new+inrange+primary+confidence x=120 y=80 ...
//   900 clear
//   end 3
//
// An event line is its time (ms since the recording began, never going
// back), its kind and key=value fields. Window events carry the window state
// the view reads back while handling them (tick, keys, cursor). A file is
// read whole and checked before any event is used: one that is cut off,
// lacks its end line, comes from a newer version or has a line that does not
// parse is refused with the line number and the reason.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/vx_exception.h"
#include "session/vx_session_event.h"

namespace vexilo {

// The format this program writes, and the newest it reads.
constexpr int VXSessionVersion = 1;

// A recording refused: the line (1 = the first) and why.
class EVXSessionError : public EVXException {
 public:
  EVXSessionError(int Line, const std::string& Reason);
  int Line() const { return fLine; }
  const std::string& Reason() const { return fReason; }

 private:
  int fLine;
  std::string fReason;
};

// One event as its line (no line end).
std::string FormatSessionEvent(const TVXSessionEvent& Event);
// One event line; Line is the number given to errors.
TVXSessionEvent ParseSessionEvent(std::string_view Text, int Line);
// A whole recording, checked from the version line to the end line.
std::vector<TVXSessionEvent> ParseSession(std::string_view Text);
// ParseSession of a file; one that cannot be read (or is larger than any
// recording could sensibly be) is refused with EVXException.
std::vector<TVXSessionEvent> ReadSessionFile(const std::string& FileName);

// Writes a recording as its events come. Until Finish has written the end
// line the file is, and reads as, a truncated recording.
class TVXSessionWriter {
 public:
  // Creates (or replaces) the file and writes the version line; throws
  // EVXException with the system's reason when it cannot.
  explicit TVXSessionWriter(const std::string& FileName);
  ~TVXSessionWriter();
  TVXSessionWriter(const TVXSessionWriter&) = delete;
  TVXSessionWriter& operator=(const TVXSessionWriter&) = delete;

  // Appends one event. A failed write is remembered and reported by Finish;
  // the events after it are not written.
  void Write(const TVXSessionEvent& Event);
  // Writes the end line and closes the file; throws EVXException when any
  // write failed (the file is then no complete recording). Once only.
  void Finish();
  bool Finished() const { return fFile == nullptr; }
  int Count() const { return fCount; }
  const std::string& FileName() const { return fFileName; }

 private:
  void Put(const std::string& Line);
  std::string fFileName;
  std::FILE* fFile = nullptr;
  int fCount = 0;
  int fError = 0;  // errno of the first failed write
};

}  // namespace vexilo
