#include "platform/vx_pen_monitor_log.h"

#include <bit>
#include <chrono>
#include <string>

#include "base/vx_exception.h"

namespace vexilo {

namespace {

constexpr uint32_t PEN_FLAG_BARREL = 0x1;
constexpr uint32_t PEN_FLAG_INVERTED = 0x2;
constexpr size_t kMaxCapacity = size_t(1) << 20;

}  // namespace

int64_t VXPenMonitorClockUs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

TVXPenSample VXPenSampleOf(const tagPOINTER_PEN_INFO& pen, uint16_t flags, int64_t nowUs) {
  TVXPenSample s;
  s.Kind = vxpsPen;
  s.TimeUs = nowUs;
  s.EventMs = pen.pointerInfo.dwTime;
  s.PointerId = uint16_t(pen.pointerInfo.pointerId);
  s.Flags = flags;
  s.Pressure = pen.pressure;
  s.Rotation = pen.rotation;
  s.TiltX = pen.tiltX;
  s.TiltY = pen.tiltY;
  s.Tool = (pen.penFlags & PEN_FLAG_INVERTED) != 0 ? vxptEraser : vxptPen;
  // The buttons as the record tells them: the second button of an eraser
  // end is the end itself, and a barrel held in the air shows only in the
  // pen flags (as the first barrel button unless the third is down).
  if (flags & POINTER_MESSAGE_FLAG_INCONTACT) s.Buttons |= VXPenButtonTip;
  if ((flags & POINTER_MESSAGE_FLAG_SECONDBUTTON) && s.Tool != vxptEraser) s.Buttons |= VXPenButtonBarrel1;
  if (flags & POINTER_MESSAGE_FLAG_THIRDBUTTON) s.Buttons |= VXPenButtonBarrel2;
  if ((pen.penFlags & PEN_FLAG_BARREL) && !(s.Buttons & (VXPenButtonBarrel1 | VXPenButtonBarrel2)))
    s.Buttons |= VXPenButtonBarrel1;
  return s;
}

TVXPenSample VXMouseSampleOf(uint32_t eventMs, bool left, bool middle, bool right, int64_t nowUs) {
  TVXPenSample s;
  s.Kind = vxpsPen;
  s.Tool = vxptMouse;
  s.TimeUs = nowUs;
  s.EventMs = eventMs;
  s.Flags = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY;
  if (left || right) {
    s.Flags |= POINTER_MESSAGE_FLAG_INCONTACT;
    s.Pressure = 1024;
  }
  s.Buttons = (left ? VXPenButtonTip : 0) | (middle ? VXPenButtonBarrel1 : 0) | (right ? VXPenButtonBarrel2 : 0);
  return s;
}

// ---- the ring ----

TVXPenMonitorLog::TVXPenMonitorLog(size_t capacity) {
  if (capacity == 0 || capacity > kMaxCapacity)
    throw EVXException("A pen monitor log holds 1 to 1048576 samples, not " + std::to_string(capacity));
  const size_t n = std::bit_ceil(capacity);
  fRing = std::make_unique<TVXPenSample[]>(n);
  fMask = n - 1;
}

bool TVXPenMonitorLog::Push(const TVXPenSample& s) {
  const uint64_t head = fHead.load(std::memory_order_relaxed);
  // The consumer's progress: the slot it last freed is free to write.
  if (head - fTail.load(std::memory_order_acquire) > fMask) {
    fLost.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  fRing[head & fMask] = s;
  fHead.store(head + 1, std::memory_order_release);
  return true;
}

bool TVXPenMonitorLog::Pop(TVXPenSample& out) {
  const uint64_t tail = fTail.load(std::memory_order_relaxed);
  if (tail == fHead.load(std::memory_order_acquire)) return false;
  out = fRing[tail & fMask];
  fTail.store(tail + 1, std::memory_order_release);
  return true;
}

// ---- the tap ----

void TVXPenMonitorTap::SetLog(TVXPenMonitorLog* log) {
  fLog = log;
  // Dabs recorded into another log have no frame to wait for here.
  fAwaitingFrame = false;
}

void TVXPenMonitorTap::Begin(const TVXPenSample& s, uint64_t repeatsDropped) {
  fCurrent = s;
  fRepeatsBefore = repeatsDropped;
  fInUpdate = true;
  fCurrentDamaged = false;
  fCurrentShownUs = -1;
}

void TVXPenMonitorTap::Damaged() {
  if (fInUpdate) fCurrentDamaged = true;
}

void TVXPenMonitorTap::Shown(int64_t nowUs) {
  if (fInUpdate && fCurrentDamaged) fCurrentShownUs = nowUs;
  if (!fAwaitingFrame || fLog == nullptr) return;
  TVXPenSample frame;
  frame.Kind = vxpsFrame;
  frame.TimeUs = nowUs;
  fLog->Push(frame);
  fAwaitingFrame = false;
}

void TVXPenMonitorTap::End(uint64_t repeatsDropped, bool damagePending) {
  if (!fInUpdate) return;
  fInUpdate = false;
  if (fLog == nullptr) return;
  if (repeatsDropped != fRepeatsBefore) fCurrent.Outcome |= VXPenDropped;
  const bool dab = fCurrentDamaged && (fCurrent.Flags & POINTER_MESSAGE_FLAG_INCONTACT) != 0;
  if (dab) fCurrent.Outcome |= VXPenDab;
  fLog->Push(fCurrent);
  if (!dab) return;
  if (!damagePending && fCurrentShownUs >= 0) {
    // The view painted the dab before the update ended (an immediate paint).
    TVXPenSample frame;
    frame.Kind = vxpsFrame;
    frame.TimeUs = fCurrentShownUs;
    fLog->Push(frame);
    fAwaitingFrame = false;
  } else {
    fAwaitingFrame = true;
  }
}

}  // namespace vexilo
