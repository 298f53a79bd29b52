// TPenMonitor: the "Pen Monitor" window beside the pad. While it is shown the
// pad's host fills its log (the lock-free record of pen events and frames);
// a 30 Hz timer reads the log, updates the figures and advances the plot, so
// nothing here runs per pen event. Hidden, it detaches from the host and the
// input path records nothing.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

#include "platform/vx_pen_monitor_log.h"
#include "platform/vx_pen_monitor_stats.h"

class QLabel;

namespace vexilo {

class TLatencyHistogram;
class TPenPlot;
class TVXQtHostWidget;

class TPenMonitor : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 33;  // 30 Hz

  // A window of its own, on top of parent (the pad), watching host.
  TPenMonitor(TVXQtHostWidget* host, QWidget* parent = nullptr);
  ~TPenMonitor() override;

  // One timer tick at nowUs (VXPenMonitorClockUs): reads the log, updates the
  // figures, the histogram, the plot and the device.
  void Tick(int64_t nowUs);

  // ---- what it shows (for tests) ----
  QLabel* lblRate = nullptr;        // "212 events/s now, peak 240"
  QLabel* lblDuplicates = nullptr;  // "3 of 1200 events"
  QLabel* lblLatency = nullptr;     // "median 4.1 ms, 99th percentile 9.0 ms (180 dabs)"
  QLabel* lblDevice = nullptr;      // name, or "No pen tablet found" with the reason
  QLabel* lblTool = nullptr;        // "Pen tip" / "Eraser end"
  QLabel* lblButtons = nullptr;     // "Tip, Barrel 1" / "None"
  TLatencyHistogram* Histogram = nullptr;
  TPenPlot* Plot = nullptr;
  const TVXPenMonitorStats& Stats() const { return fStats; }
  bool Listening() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Attach(bool on);
  static void SetText(QLabel* label, const QString& text);

  QPointer<TVXQtHostWidget> fHost;
  TVXPenMonitorLog fLog;
  TVXPenMonitorStats fStats;
  QTimer fTimer;
};

}  // namespace vexilo
