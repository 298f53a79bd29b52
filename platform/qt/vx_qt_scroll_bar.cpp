#include "platform/qt/vx_qt_scroll_bar.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace vexilo {

TVXQtScrollBar::TVXQtScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

void TVXQtScrollBar::mouseReleaseEvent(QMouseEvent* e) {
  QScrollBar::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton) emit EndScroll();
}

void TVXQtScrollBar::wheelEvent(QWheelEvent* e) {
  // The wheel belongs to the window (the view decides what it does); an
  // ignored wheel event travels on to the parent.
  e->ignore();
}

}  // namespace vexilo
