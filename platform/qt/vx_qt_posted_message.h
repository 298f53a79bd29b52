// A window message posted to a Qt object's own queue: delivered later by the
// event loop, never called directly, so the receiver sees the state the
// current event leaves behind (for instance the final layout after a resize).
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>

namespace vexilo {

class TVXPostedMessageEvent : public QEvent {
 public:
  TVXPostedMessageEvent(uint32_t msg, intptr_t wParam, intptr_t lParam);

  // The event type shared by every posted window message.
  static QEvent::Type EventType();

  uint32_t Msg() const { return fMsg; }
  intptr_t WParam() const { return fWParam; }
  intptr_t LParam() const { return fLParam; }

 private:
  uint32_t fMsg;
  intptr_t fWParam;
  intptr_t fLParam;
};

// Posts msg to receiver's queue; the event loop takes ownership of the event.
void PostWindowMessage(QObject* receiver, uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);

}  // namespace vexilo
