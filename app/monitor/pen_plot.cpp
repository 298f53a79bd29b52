#include "app/monitor/pen_plot.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/vx_pen_monitor_stats.h"

namespace vexilo {

namespace {

constexpr int64_t kSpanUs = TVXPenMonitorStats::kHistoryUs;
// Samples further apart than this are not joined: the pen was away.
constexpr int64_t kJoinUs = 100'000;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

struct TLane {
  const char* caption;
  QColor colour;
};
const TLane kLanes[] = {
    {"Pressure", QColor(200, 30, 30)},  {"Tilt X", QColor(20, 110, 200)}, {"Tilt Y", QColor(20, 150, 70)},
    {"Rotation", QColor(150, 60, 170)}, {"Hover Z", QColor(200, 120, 0)},
};

// A reading as a share of its lane's height, 0 at the bottom.
double LaneValue(const TVXPenSample& s, int lane, float zScale) {
  switch (lane) {
    case 0: return std::clamp(s.Pressure / 1024.0, 0.0, 1.0);
    case 1: return std::clamp((s.TiltX + 90) / 180.0, 0.0, 1.0);
    case 2: return std::clamp((s.TiltY + 90) / 180.0, 0.0, 1.0);
    case 3: return std::clamp(s.Rotation / 359.0, 0.0, 1.0);
    default: return (s.Outcome & VXPenHasZ) ? std::clamp(double(std::fabs(s.Z)) / zScale, 0.0, 1.0) : 0.0;
  }
}

bool InRange(const TVXPenSample& s) { return (s.Flags & POINTER_MESSAGE_FLAG_INRANGE) != 0; }

}  // namespace

TPenPlot::TPenPlot(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted here: the scroll can move them as they are.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(kCaptionWidth + 150, 4 * 30);
}

int64_t TPenPlot::ColumnOf(int64_t us) const {
  // Within a day of the plot's start (the widest screen's columns times that
  // stay far inside 64 bits); further is off the plot anyway.
  constexpr int64_t kDayUs = 86'400'000'000;
  const int64_t w = std::clamp(PlotRect().width(), 1, 1 << 16);
  const int64_t d = us < fOriginUs - kDayUs ? -kDayUs : us > fOriginUs + kDayUs ? kDayUs : us - fOriginUs;
  return FloorDiv(d * w, kSpanUs);
}

int TPenPlot::XOfColumn(int64_t column) const {
  const QRect r = PlotRect();
  return int(std::clamp<int64_t>(r.right() - (fHead - column), INT32_MIN / 2, INT32_MAX / 2));
}

void TPenPlot::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The columns' width in time changed: everything is drawn anew.
  update();
}

void TPenPlot::Advance(const TVXPenMonitorStats& stats, int64_t nowUs) {
  fStats = &stats;
  const QRect plot = PlotRect();
  if (plot.width() <= 0) return;
  const auto& history = stats.History();
  if (!fStarted) {
    fStarted = true;
    fOriginUs = nowUs;
    fHead = 0;
    fDrawnUpToUs = history.empty() ? INT64_MIN : history.back().TimeUs;
    fEmptyShown = history.empty();
    update();
    return;
  }
  const int64_t head = std::max(fHead, ColumnOf(nowUs));
  if (history.empty() && fEmptyShown) {
    fHead = head;  // nothing on screen moves
    return;
  }

  // A Z reading turns the fifth lane on; one beyond the scale doubles it.
  bool redrawAll = false;
  auto firstNew = std::upper_bound(history.begin(), history.end(), fDrawnUpToUs,
                                   [](int64_t t, const TVXPenSample& s) { return t < s.TimeUs; });
  for (auto it = firstNew; it != history.end(); ++it) {
    if (!(it->Outcome & VXPenHasZ)) continue;
    if (!fShowZ) fShowZ = redrawAll = true;
    while (std::fabs(it->Z) > fZScale && fZScale < 1e6f) {
      fZScale *= 2;
      redrawAll = true;
    }
  }

  const int64_t moved = head - fHead;
  fHead = head;
  if (redrawAll || moved >= plot.width()) {
    update();
  } else {
    if (moved > 0) scroll(-int(moved), 0, plot);
    if (firstNew != history.end()) {
      // From the last drawn sample a new one joins to the right edge.
      const int64_t from = ColumnOf(firstNew != history.begin() ? std::prev(firstNew)->TimeUs : firstNew->TimeUs);
      const int x = std::max(plot.left(), XOfColumn(from) - 1);
      update(QRect(x, 0, plot.right() - x + 1, height()));
    }
  }
  if (!history.empty()) fDrawnUpToUs = history.back().TimeUs;
  fEmptyShown = history.empty();
}

void TPenPlot::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  const QRect r = e->rect();
  const QRect plot = PlotRect();
  const int lanes = LaneCount();
  p.fillRect(r, QColor(252, 252, 250));
  p.fillRect(r & QRect(0, 0, kCaptionWidth, height()), palette().window());

  auto laneTop = [&](int i) { return i * height() / lanes; };
  for (int i = 0; i < lanes; ++i) {
    const int top = laneTop(i), bottom = laneTop(i + 1) - 1;
    p.setPen(kLanes[i].colour);
    p.drawText(QRect(4, top, kCaptionWidth - 6, bottom - top), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(kLanes[i].caption));
    p.setPen(QColor(205, 205, 200));
    p.drawLine(r.left(), bottom, r.right(), bottom);
    // The tilts' zero.
    if (i == 1 || i == 2) {
      p.setPen(QPen(QColor(225, 225, 220), 1, Qt::DotLine));
      const int mid = (top + bottom) / 2;
      p.drawLine(std::max(r.left(), plot.left()), mid, r.right(), mid);
    }
  }
  p.setPen(QColor(160, 160, 155));
  p.drawLine(plot.left(), 0, plot.left(), height());

  const QRect area = r & plot;
  if (area.isEmpty()) return;
  fPaintedColumns += area.width();
  if (fStats == nullptr || !fStarted) return;

  // Whole seconds, counted from the plot's start, as faint columns.
  p.setPen(QColor(232, 232, 228));
  const int64_t firstCol = fHead - (plot.right() - area.left()), lastCol = fHead - (plot.right() - area.right());
  const int64_t w = plot.width();
  for (int64_t sec = FloorDiv(firstCol * kSpanUs, w * 1'000'000); ; ++sec) {
    const int64_t c = ColumnOf(fOriginUs + sec * 1'000'000);
    if (c > lastCol) break;
    if (c >= firstCol) p.drawLine(XOfColumn(c), 0, XOfColumn(c), height());
  }

  // The samples that may touch these columns (and their neighbours, whose
  // lines cross in).
  const auto& history = fStats->History();
  const int64_t fromUs = fOriginUs + FloorDiv(firstCol * kSpanUs, w) - kJoinUs;
  auto it = std::lower_bound(history.begin(), history.end(), fromUs,
                             [](const TVXPenSample& s, int64_t t) { return s.TimeUs < t; });
  if (it != history.begin()) --it;
  for (int lane = 0; lane < lanes; ++lane) {
    const int top = laneTop(lane) + 2, span = std::max(1, laneTop(lane + 1) - laneTop(lane) - 5);
    p.setPen(QPen(kLanes[lane].colour, 1));
    auto point = [&](const TVXPenSample& s) {
      return QPoint(XOfColumn(ColumnOf(s.TimeUs)), top + int(std::lround((1 - LaneValue(s, lane, fZScale)) * span)));
    };
    const TVXPenSample* prev = nullptr;
    for (auto s = it; s != history.end(); ++s) {
      if (ColumnOf(s->TimeUs) > lastCol + 1 && (prev == nullptr || ColumnOf(prev->TimeUs) > lastCol)) break;
      const bool shown = InRange(*s) && (lane < 4 || (s->Outcome & VXPenHasZ));
      if (!shown) {
        prev = nullptr;
        continue;
      }
      if (prev != nullptr && s->TimeUs - prev->TimeUs <= kJoinUs) {
        p.drawLine(point(*prev), point(*s));
      } else {
        p.drawPoint(point(*s));
      }
      prev = &*s;
    }
  }
}

}  // namespace vexilo
