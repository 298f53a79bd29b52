/*
 * Keeps the label as wide as its plain-text caption in the current font and 13 pixels high,
 * resizing when it is built, when the caption changes and when the font changes.
 */
#include "app/auto_size_label.h"

#include <QEvent>

namespace vexilo {

TAutoSizeLabel::TAutoSizeLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  AdjustBounds();
}

void TAutoSizeLabel::SetCaption(const QString& caption) {
  if (caption == text()) return;
  setText(caption);
  AdjustBounds();
}

void TAutoSizeLabel::changeEvent(QEvent* e) {
  QLabel::changeEvent(e);
  if (e->type() == QEvent::FontChange) AdjustBounds();
}

void TAutoSizeLabel::AdjustBounds() { resize(fontMetrics().horizontalAdvance(text()), LabelHeight); }

}  // namespace vexilo
