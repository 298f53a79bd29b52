// The pointer flags of the side panel: a check list the user cannot tick,
// drawn readable. Texts and ticks are in the normal text colour on the panel
// colour (a disabled list would draw them grey on grey), and each check box
// keeps a pixel of space to its neighbours and to the frame.
#pragma once

#include <QListWidget>

#include "app/whole_frame.h"

namespace vexilo {

// Its frame stays whole at fractional scale factors (TWholeFrame).
class TFlagList : public TWholeFrame<QListWidget> {
  Q_OBJECT
 public:
  static constexpr int ItemHeight = 13;
  static constexpr int BoxSize = 11;  // the check box inside an item, a pixel from its edges

  TFlagList(const QStringList& captions, const QColor& panelColour, QWidget* parent);

  // Ticks item i (a no-op when it already shows that).
  void SetChecked(int i, bool checked);
  bool Checked(int i) const;
};

}  // namespace vexilo
