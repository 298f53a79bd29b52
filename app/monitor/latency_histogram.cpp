/*
 * Draws one bar per latency bin, each scaled against the tallest bin, with its share of all
 * counted dabs above it and the bin's caption below. SetCounts stores new counts and schedules a
 * repaint.
 */
#include "app/monitor/latency_histogram.h"

#include <QPainter>

#include <algorithm>

namespace vexilo {

TLatencyHistogram::TLatencyHistogram(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(VXLatencyBins * 40, 72);
}

void TLatencyHistogram::SetCounts(const TCounts& counts) {
  // Equal counts leave the widget as it was painted, so a steady second costs no repaint.
  if (counts == fCounts) return;
  fCounts = counts;
  update();
}

void TLatencyHistogram::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(252, 252, 250));
  // Floored at 1, like most below, so counts that are all zero divide by a nonzero value and draw
  // no bars.
  const int total = std::max(1, [this] {
    int n = 0;
    for (int c : fCounts) n += c;
    return n;
  }());
  const int most = std::max(1, *std::max_element(fCounts.begin(), fCounts.end()));
  const int line = fontMetrics().height();
  const int barTop = line + 2, barBottom = height() - line - 4;
  const int slot = width() / VXLatencyBins;
  for (int i = 0; i < VXLatencyBins; ++i) {
    const int x = i * slot;
    const int c = fCounts[size_t(i)];
    // For example, a 50-pixel bar area with c = 30 and most = 60 gives a bar 25 pixels high.
    const int h = (barBottom - barTop) * c / most;
    p.fillRect(QRect(x + 6, barBottom - h, slot - 12, h), QColor(60, 110, 180));
    p.setPen(Qt::black);
    // Counts as shares of the second's dabs.
    if (c > 0) {
      // This is an integer share: 2 of 250 dabs gives 200 / 250 = 0, which is shown as "< 1%"
      // because the bin is not empty.
      const int percent = 100 * c / total;
      p.drawText(QRect(x, barBottom - h - line - 1, slot, line), Qt::AlignCenter,
                 percent == 0 ? QStringLiteral("< 1%") : QStringLiteral("%1%").arg(percent));
    }
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRect(x, barBottom + 2, slot, line + 2), Qt::AlignCenter,
               QString::fromStdString(VXLatencyBinCaption(i)));
  }
  p.setPen(QColor(180, 180, 175));
  p.drawLine(0, barBottom, width(), barBottom);
}

}  // namespace vexilo
