// A scroll bar of a host window. Like a native window scroll bar it never
// keeps focus, hands the mouse wheel on to the window it belongs to, and
// reports the end of every mouse gesture (SB_ENDSCROLL).
#pragma once

#include <QScrollBar>

namespace vexilo {

class TVXQtScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  TVXQtScrollBar(Qt::Orientation orientation, QWidget* parent);

 signals:
  // The left button was released: the line, page or thumb gesture is over.
  void EndScroll();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
};

}  // namespace vexilo
