/*
 * Shows captions as check boxes that only code ticks. The constructor installs a delegate, turns
 * off selection, editing, focus, scroll bars and mouse input, and sets Base and Window to the
 * panel colour. The delegate paints each item from that palette: the background, an 11-pixel box,
 * a tick when the item is Checked, then the caption. SetChecked and Checked find items by row.
 */
#include "app/flag_list.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <memory>

namespace vexilo {

namespace {

// Draws a box, its tick and the caption itself: the style would draw a box as
// high as the item, so that neighbouring boxes touch.
class TFlagDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const QColor ink = option.palette.color(QPalette::Active, QPalette::Text);
    p->save();
    p->fillRect(r, option.palette.color(QPalette::Active, QPalette::Base));

    const int s = TFlagList::BoxSize;
    // Centred vertically and a pixel in from the left: for a 13-pixel item, top = r.top() + (13 -
    // 11) / 2 = r.top() + 1.
    const QRect box(r.left() + 1, r.top() + (r.height() - s) / 2, s, s);
    p->setPen(QPen(ink, 1));
    p->setBrush(Qt::NoBrush);
    // A one-pixel outline of a w-wide rectangle covers w+1 pixels, so shrinking it by one keeps
    // the box at 11 by 11.
    p->drawRect(box.adjusted(0, 0, -1, -1));
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
      p->setRenderHint(QPainter::Antialiasing);
      p->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      const QPointF o = box.topLeft();
      const QPointF tick[] = {o + QPointF(2.5, 5.5), o + QPointF(4.5, 7.5), o + QPointF(8.5, 3.0)};
      p->drawPolyline(tick, 3);
    }

    p->setPen(ink);
    p->setFont(option.font);
    // The caption starts 5 pixels past the box and runs to the item's right edge.
    const QRect text(box.right() + 5, r.top(), r.right() - box.right() - 5, r.height());
    p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // Every row is ItemHeight high whatever the font; the width is whatever the view offers.
    return QSize(option.rect.width(), TFlagList::ItemHeight);
  }
};

}  // namespace

TFlagList::TFlagList(const QStringList& captions, const QColor& panelColour, QWidget* parent)
    : TWholeFrame<QListWidget>(parent) {
  setItemDelegate(std::make_unique<TFlagDelegate>(this).release());  // owned by the list
  setUniformItemSizes(true);
  setSpacing(0);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Shown, never touched: the mouse goes through to the panel.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A pixel between the items and the frame.
  setViewportMargins(1, 1, 1, 1);

  QPalette pal = palette();
  // All three groups are set, so an inactive or disabled window still paints the panel colour.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Base, panelColour);
    pal.setColor(g, QPalette::Window, panelColour);
  }
  setPalette(pal);

  for (const QString& caption : captions) {
    auto* item = std::make_unique<QListWidgetItem>(caption).release();
    item->setFlags(Qt::ItemIsEnabled);  // not user-checkable, not selectable
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, ItemHeight));
    addItem(item);  // the list owns its items
  }
}

void TFlagList::SetChecked(int i, bool checked) {
  QListWidgetItem* it = item(i);
  // item() gives null for a row out of range, so such calls are ignored.
  if (it == nullptr) return;
  const Qt::CheckState want = checked ? Qt::Checked : Qt::Unchecked;
  if (it->checkState() != want) it->setCheckState(want);
}

bool TFlagList::Checked(int i) const {
  const QListWidgetItem* it = item(i);
  // A row out of range reads as unchecked.
  return it != nullptr && it->checkState() == Qt::Checked;
}

}  // namespace vexilo
