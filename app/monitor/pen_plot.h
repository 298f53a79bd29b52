// TPenPlot: the pen monitor's scrolling plot of the last five seconds of
// pressure, tilt X, tilt Y and rotation (and the hover distance once the
// device reports one), one lane each, newest on the right.
//
// Time maps to whole columns counted from the plot's start, so a sample's
// pixels never depend on when they are drawn: each tick scrolls what is on
// screen by the columns that went by (QWidget::scroll moves the pixels) and
// repaints only the columns that came in or got new samples. An empty plot
// that stays empty is not repainted at all.
#pragma once

#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace vexilo {

class TVXPenMonitorStats;

class TPenPlot : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kCaptionWidth = 64;
  explicit TPenPlot(QWidget* parent = nullptr);

  // Brings the plot to nowUs (the samples' clock) with the stats' history.
  void Advance(const TVXPenMonitorStats& stats, int64_t nowUs);

  int LaneCount() const { return fShowZ ? 5 : 4; }
  // Columns repainted since the plot was made (for tests: what moved).
  int64_t PaintedColumns() const { return fPaintedColumns; }
  QSize sizeHint() const override { return QSize(kCaptionWidth + 500, 5 * 48); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QRect PlotRect() const { return QRect(kCaptionWidth, 0, std::max(0, width() - kCaptionWidth), height()); }
  int64_t ColumnOf(int64_t us) const;
  int XOfColumn(int64_t column) const;

  const TVXPenMonitorStats* fStats = nullptr;
  bool fStarted = false;
  int64_t fOriginUs = 0;   // column 0
  int64_t fHead = 0;       // the column at the right edge
  int64_t fDrawnUpToUs = INT64_MIN;  // samples up to this time are on screen
  bool fEmptyShown = true;  // the plot shows no sample
  bool fShowZ = false;
  float fZScale = 1;       // the Z lane's full height
  int64_t fPaintedColumns = 0;
};

}  // namespace vexilo
