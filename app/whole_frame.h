// A framed widget whose frame lands on whole device pixels at any scale.
//
// At a fractional scale factor Qt places a widget's logical (0, 0) between
// two device pixels but clips its painting to the rounded rectangle, so the
// style's one-pixel edge can fall just outside the widget and vanish (the
// left or top edge at 125 % and 150 %). Here the frame is drawn with the
// widget's logical rectangle stretched onto exactly the device pixels Qt lets
// it paint, so every edge keeps at least one whole pixel; the contents are
// drawn by Qt as ever.
#pragma once

#include <QEvent>
#include <QPainter>
#include <QTransform>

namespace vexilo {

template <typename FramedWidget>
class TWholeFrame : public FramedWidget {
 public:
  using FramedWidget::FramedWidget;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::Paint || this->width() <= 0 || this->height() <= 0) return FramedWidget::event(e);
    QPainter p(this);
    const QTransform device = p.deviceTransform();
    // Qt's clip of this widget: its corner and its size, each rounded.
    const QPointF o = device.map(QPointF(0, 0));
    const QRectF clip(qRound(o.x()), qRound(o.y()), qRound(this->width() * device.m11()),
                      qRound(this->height() * device.m22()));
    const QTransform fit = QTransform::fromScale(clip.width() / this->width(), clip.height() / this->height()) *
                           QTransform::fromTranslate(clip.left(), clip.top());
    p.setWorldTransform(fit * device.inverted());
    this->drawFrame(&p);
    return true;
  }
};

}  // namespace vexilo
