/*
 * Builds a window of three group boxes: the report labels with the latency histogram, the device
 * labels, and the five-second plot. When shown, it points the host at its own log, starts a 33 ms
 * precise timer and ticks at once. When hidden, it stops the timer and detaches. Each Tick drains
 * the log into the stats, computes the figures at the given time, writes only labels whose text
 * changed, and then advances the plot with the same time.
 */
#include "app/monitor/pen_monitor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>

#include <memory>

#include "app/monitor/latency_histogram.h"
#include "app/monitor/pen_plot.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/qt/vx_qt_tablet.h"

namespace vexilo {

namespace {

// Constructs T with args followed by the parent as its last constructor argument, which is the
// order Qt widget constructors take.
template <typename T, typename... Args>
T* MakeChild(QWidget* parent, Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)..., parent).release();  // owned by the Qt parent
}

// Turns microseconds into milliseconds with one decimal; for example, 4123 gives "4.1 ms".
QString Ms(int64_t us) { return QString::number(double(us) / 1000.0, 'f', 1) + QStringLiteral(" ms"); }

}  // namespace

TPenMonitor::TPenMonitor(TVXQtHostWidget* host, QWidget* parent) : QWidget(parent, Qt::Window), fHost(host) {
  setObjectName(QStringLiteral("PenMonitor"));
  setWindowTitle(QStringLiteral("Pen Monitor"));
  auto* layout = std::make_unique<QVBoxLayout>(this).release();  // owned by this widget

  auto* figures = MakeChild<QGroupBox>(this, QStringLiteral("Reports"));
  auto* form = std::make_unique<QFormLayout>(figures).release();
  // Labels read "---" until the first Tick fills them, and they can be selected with the mouse.
  auto value = [&](const char* name, const char* caption) {
    auto* l = MakeChild<QLabel>(figures, QStringLiteral("---"));
    l->setObjectName(QString::fromUtf8(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);  // a long line wraps rather than widening the window
    form->addRow(QString::fromUtf8(caption), l);
    return l;
  };
  lblRate = value("lblRate", "Report rate:");
  lblDuplicates = value("lblDuplicates", "Dropped as repeats:");
  lblLatency = value("lblLatency", "Pen to pixel (last second):");
  Histogram = MakeChild<TLatencyHistogram>(figures);
  Histogram->setObjectName(QStringLiteral("Histogram"));
  form->addRow(Histogram);
  layout->addWidget(figures);

  auto* device = MakeChild<QGroupBox>(this, QStringLiteral("Device"));
  auto* deviceForm = std::make_unique<QFormLayout>(device).release();
  // Same as value, but these labels are not made selectable.
  auto deviceValue = [&](const char* name, const char* caption) {
    auto* l = MakeChild<QLabel>(device, QStringLiteral("---"));
    l->setObjectName(QString::fromUtf8(name));
    l->setWordWrap(true);
    deviceForm->addRow(QString::fromUtf8(caption), l);
    return l;
  };
  lblDevice = deviceValue("lblDevice", "Device:");
  lblTool = deviceValue("lblTool", "At the tip:");
  lblButtons = deviceValue("lblButtons", "Buttons held:");
  layout->addWidget(device);

  auto* plotBox = MakeChild<QGroupBox>(this, QStringLiteral("Last five seconds"));
  auto* plotLayout = std::make_unique<QVBoxLayout>(plotBox).release();
  Plot = MakeChild<TPenPlot>(plotBox);
  Plot->setObjectName(QStringLiteral("Plot"));
  plotLayout->addWidget(Plot);
  // A stretch of 1 gives the plot box any extra height when the window grows.
  layout->addWidget(plotBox, 1);

  fTimer.setInterval(kTickMs);
  fTimer.setTimerType(Qt::PreciseTimer);
  connect(&fTimer, &QTimer::timeout, this, [this] { Tick(VXPenMonitorClockUs()); });
  resize(600, 620);
}

// Detaching here keeps the host from holding a pointer to fLog after this widget is gone.
TPenMonitor::~TPenMonitor() { Attach(false); }

// True only while the host still exists and its current log is this monitor's own.
bool TPenMonitor::Listening() const { return fHost && fHost->PenMonitorLog() == &fLog; }

// Turning on always installs fLog. Turning off clears the host's log only if it is still fLog, so
// a log set by someone else stays in place. A null or destroyed host does nothing.
void TPenMonitor::Attach(bool on) {
  if (!fHost) return;
  if (on) {
    fHost->SetPenMonitorLog(&fLog);
  } else if (fHost->PenMonitorLog() == &fLog) {
    fHost->SetPenMonitorLog(nullptr);
  }
}

void TPenMonitor::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The log is attached before the first tick, and ticking immediately fills the labels without
  // waiting one interval.
  Attach(true);
  fTimer.start();
  Tick(VXPenMonitorClockUs());
}

void TPenMonitor::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // The timer stops before detaching, so no tick reads a log the host no longer fills.
  fTimer.stop();
  Attach(false);
}

void TPenMonitor::SetText(QLabel* label, const QString& text) {
  // Skipping unchanged text spares each label a relayout and repaint on every tick.
  if (label->text() != text) label->setText(text);
}

void TPenMonitor::Tick(int64_t nowUs) {
  // Draining first lets the figures include every event recorded since the last tick.
  fStats.Drain(fLog);
  const TVXPenFigures f = fStats.Figures(nowUs);

  SetText(lblRate, QStringLiteral("%1 events/s now, peak %2").arg(f.RateNow).arg(f.RatePeak));
  QString dup = QStringLiteral("%1 of %2 events").arg(f.Duplicates).arg(f.Events);
  if (fLog.Lost() > 0) dup += QStringLiteral(" (%1 not recorded: the monitor fell behind)").arg(fLog.Lost());
  SetText(lblDuplicates, dup);
  // With no latency samples it shows "no dabs" instead of a median of nothing.
  QString latency = f.LatencyCount == 0 ? QStringLiteral("no dabs")
                                        : QStringLiteral("median %1, 99th percentile %2 (%3 dabs)")
                                              .arg(Ms(f.LatencyMedianUs), Ms(f.LatencyP99Us))
                                              .arg(f.LatencyCount);
  if (f.TimedFromArrival > 0) latency += QStringLiteral(" (from arrival: the events carry another clock)");
  SetText(lblLatency, latency);
  Histogram->SetCounts(f.Histogram);

  // An empty reason means a tablet was found.
  const QString noPen = VXQtNoPenReason();
  const TVXPenSample* last = fStats.Last();
  if (!noPen.isEmpty()) {
    SetText(lblDevice, QStringLiteral("No pen tablet found: ") + noPen);
  } else {
    const TVXQtTablet* tablet = TVXQtTablet::Instance();
    // The device name is looked up only with both a last sample and a tablet instance; otherwise
    // it falls back to the "no event yet" text.
    const QString name = last && tablet ? tablet->DeviceName(last->PointerId) : QString();
    SetText(lblDevice, name.isEmpty() ? QStringLiteral("A pen tablet (no event yet)") : name);
  }
  // With no sample, or a last sample out of range, tool and buttons are reset.
  if (last == nullptr || !(last->Flags & POINTER_MESSAGE_FLAG_INRANGE)) {
    SetText(lblTool, QStringLiteral("Nothing in range"));
    SetText(lblButtons, QStringLiteral("None"));
  } else {
    const bool mouse = last->Tool == vxptMouse;
    SetText(lblTool, mouse                        ? QStringLiteral("Mouse")
                     : last->Tool == vxptEraser ? QStringLiteral("Eraser end")
                                                : QStringLiteral("Pen tip"));
    QStringList held;
    // Each button bit is named by tool, so the same three bits read Left, Middle and Right for a
    // mouse.
    if (last->Buttons & VXPenButtonTip) held << (mouse ? QStringLiteral("Left") : QStringLiteral("Tip"));
    if (last->Buttons & VXPenButtonBarrel1) held << (mouse ? QStringLiteral("Middle") : QStringLiteral("Barrel 1"));
    if (last->Buttons & VXPenButtonBarrel2) held << (mouse ? QStringLiteral("Right") : QStringLiteral("Barrel 2"));
    SetText(lblButtons, held.isEmpty() ? QStringLiteral("None") : held.join(QStringLiteral(", ")));
  }

  Plot->Advance(fStats, nowUs);
}

}  // namespace vexilo
