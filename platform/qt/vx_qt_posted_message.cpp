/*
 * Wraps a window message and its two parameters in a Qt event of one registered type, then queues
 * it on the receiver's event loop for later delivery.
 */
#include "platform/qt/vx_qt_posted_message.h"

#include <memory>

namespace vexilo {

TVXPostedMessageEvent::TVXPostedMessageEvent(uint32_t msg, intptr_t wParam, intptr_t lParam)
    : QEvent(EventType()), fMsg(msg), fWParam(wParam), fLParam(lParam) {}

QEvent::Type TVXPostedMessageEvent::EventType() {
  // Registered on the first call only, so every posted message shares this one type and receivers
  // can test for it.
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

void PostWindowMessage(QObject* receiver, uint32_t msg, intptr_t wParam, intptr_t lParam) {
  // postEvent takes ownership of the event.
  QCoreApplication::postEvent(receiver, std::make_unique<TVXPostedMessageEvent>(msg, wParam, lParam).release());
}

}  // namespace vexilo
