// A label that sizes itself to its caption: as wide as the text, 13 pixels
// high, its top-left corner fixed.
#pragma once

#include <QLabel>

namespace vexilo {

class TAutoSizeLabel : public QLabel {
  Q_OBJECT
 public:
  static constexpr int LabelHeight = 13;

  TAutoSizeLabel(const QString& caption, QWidget* parent);

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void AdjustBounds();
};

}  // namespace vexilo
