// The record of pen events a pen monitor reads: fixed-size samples in a
// single-producer, single-consumer ring that the input path fills without
// ever waiting, and the tap a host puts around each pen update to fill it.
//
// The input path is the producer: it writes one sample per pen update (after
// the view has handled it, so the sample knows whether the view dropped it as
// a repeat and whether it laid a dab) and one frame sample when the frame
// holding the dabs so far has been handed to the window system. The monitor
// is the consumer and drains the ring on its own timer. A full ring drops the
// new sample and counts it, so a monitor that stops reading costs the input
// path one failed check per event.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/vx_pointer_info.h"

namespace vexilo {

enum TVXPenSampleKind : uint8_t {
  vxpsPen = 0,    // a pen update that reached the view
  vxpsFrame = 1,  // a frame holding every dab since the last frame was handed over
};

// What a pen sample came from.
enum TVXPenSampleTool : uint8_t {
  vxptPen = 0,     // a pen's tip
  vxptEraser = 1,  // a pen's eraser end
  vxptMouse = 2,   // the mouse's own events (a pad without a tablet is tried with it)
};

// Sample buttons: the tip touching and the two barrel buttons, as held (for
// the mouse: left, middle, right).
constexpr uint8_t VXPenButtonTip = 0x1;
constexpr uint8_t VXPenButtonBarrel1 = 0x2;
constexpr uint8_t VXPenButtonBarrel2 = 0x4;

// Sample outcome bits.
constexpr uint8_t VXPenDropped = 0x1;  // the view dropped it as a repeat of the last update
constexpr uint8_t VXPenDab = 0x2;      // it touched and changed what the window shows
constexpr uint8_t VXPenHasZ = 0x4;     // Z (hover distance) holds a reading

struct TVXPenSample {
  int64_t TimeUs = 0;    // the host's clock: a pen sample's arrival, a frame's hand-over
  uint32_t EventMs = 0;  // the event's own timestamp (the window system's milliseconds)
  uint16_t PointerId = 0;
  uint16_t Flags = 0;    // POINTER_MESSAGE_FLAG_*
  uint8_t Kind = vxpsPen;
  uint8_t Buttons = 0;   // VXPenButton*
  uint8_t Outcome = 0;   // VXPenDropped | VXPenDab | VXPenHasZ
  uint8_t Tool = vxptPen;  // TVXPenSampleTool
  uint32_t Pressure = 0;  // 0..1024
  uint32_t Rotation = 0;  // degrees, 0..359
  int32_t TiltX = 0, TiltY = 0;  // degrees, -90..90
  float Z = 0;           // hover distance as the device reports it
};

// The hosts' clock for samples, in microseconds: CLOCK_MONOTONIC, on which
// X11 and Wayland stamp their input events too.
int64_t VXPenMonitorClockUs();

// The pen fields of a sample from a pen record and its message flags
// (pressure, tilts, rotation, the eraser end, the buttons the record tells,
// the event's time); a host that knows more of the buttons, or Z, adds it.
TVXPenSample VXPenSampleOf(const tagPOINTER_PEN_INFO& pen, uint16_t flags, int64_t nowUs);
// A mouse event as a sample: always in range, touching while the left or
// right button (the ones that paint) is held, at full pressure.
TVXPenSample VXMouseSampleOf(uint32_t eventMs, bool left, bool middle, bool right, int64_t nowUs);

class TVXPenMonitorLog {
 public:
  // Capacity: rounded up to a power of two; 1..(1 << 20) samples, else
  // EVXException.
  explicit TVXPenMonitorLog(size_t capacity = 8192);
  TVXPenMonitorLog(const TVXPenMonitorLog&) = delete;
  TVXPenMonitorLog& operator=(const TVXPenMonitorLog&) = delete;

  size_t Capacity() const { return fMask + 1; }

  // Producer side. False (and counted in Lost) when the ring is full.
  bool Push(const TVXPenSample& s);
  // Consumer side: the oldest sample not yet read; false when there is none.
  bool Pop(TVXPenSample& out);
  // Samples the producer found no room for, since the log was made.
  uint64_t Lost() const { return fLost.load(std::memory_order_relaxed); }

 private:
  std::unique_ptr<TVXPenSample[]> fRing;
  size_t fMask;
  // Each on its own cache line: the producer writes fHead, the consumer fTail.
  alignas(64) std::atomic<uint64_t> fHead{0};
  alignas(64) std::atomic<uint64_t> fTail{0};
  alignas(64) std::atomic<uint64_t> fLost{0};
};

// What a host does around each pen update while a monitor listens, and when
// it shows a frame. The host reports damage the view makes during an update
// (Damaged) and calls Shown once everything damaged by pen updates so far is
// on the window system's surface; the tap decides which samples laid dabs and
// when their frame went out. Single-threaded: the host's thread only.
class TVXPenMonitorTap {
 public:
  void SetLog(TVXPenMonitorLog* log);
  TVXPenMonitorLog* Log() const { return fLog; }
  bool Active() const { return fLog != nullptr; }

  // Before the view hears of the update: the sample so far and the view's
  // count of dropped repeats.
  void Begin(const TVXPenSample& s, uint64_t repeatsDropped);
  // The view damaged the window while handling the update.
  void Damaged();
  // Everything damaged by pen updates is now on the surface.
  void Shown(int64_t nowUs);
  // After the view handled the update: its count of dropped repeats and
  // whether damage of pen updates still waits for a paint.
  void End(uint64_t repeatsDropped, bool damagePending);
  bool InUpdate() const { return fInUpdate; }

 private:
  TVXPenMonitorLog* fLog = nullptr;
  TVXPenSample fCurrent;
  uint64_t fRepeatsBefore = 0;
  bool fInUpdate = false;
  bool fCurrentDamaged = false;
  int64_t fCurrentShownUs = -1;  // when the current update's damage was painted during it
  bool fAwaitingFrame = false;   // dab samples are out whose frame is not
};

}  // namespace vexilo
