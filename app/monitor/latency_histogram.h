// TLatencyHistogram: the pen monitor's bars of pen-to-pixel latency over the
// last second, one per bin of VXLatencyBinEdgesMs. Repaints only when a
// count changes.
#pragma once

#include <QWidget>

#include <array>

#include "platform/vx_pen_monitor_stats.h"

namespace vexilo {

class TLatencyHistogram : public QWidget {
  Q_OBJECT
 public:
  using TCounts = std::array<int, VXLatencyBins>;
  explicit TLatencyHistogram(QWidget* parent = nullptr);
  void SetCounts(const TCounts& counts);
  const TCounts& Counts() const { return fCounts; }
  QSize sizeHint() const override { return QSize(420, 96); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TCounts fCounts{};
};

}  // namespace vexilo
