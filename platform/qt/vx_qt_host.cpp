#include "platform/qt/vx_qt_host.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTabletEvent>
#include <QTimerEvent>
#include <QTransform>
#include <QWheelEvent>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>

#include "base/vx_scope_exit.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_brush_props.h"
#include "platform/qt/vx_qt_keys.h"
#include "platform/qt/vx_qt_posted_message.h"
#include "platform/qt/vx_qt_scroll_bar.h"
#include "platform/qt/vx_qt_tablet.h"
#include "platform/vx_cursor_shapes.h"

namespace vexilo {

namespace {

// Key state is process-wide, as on Windows: every host records what it sees.
std::bitset<256> gKeysDown;
// The application-wide cursor set through SetScreenCursor.
TCursor gScreenCursor = crDefault;

const QElapsedTimer& TickClock() {
  static const QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock;
}

// The device pixels of a logical rectangle of the window, rounded as Qt
// rounds the clip of a widget it paints: where a widget's paint lands.
QRect ToDevice(const QRect& logical, qreal dpr) { return QTransform::fromScale(dpr, dpr).mapRect(logical); }

// The pixel a device coordinate lies in. Logical positions are device ones
// divided by the scale; the tolerance takes back the rounding of that
// division. NaN counts as 0; far-off values stay where sums cannot overflow.
int PixelOf(qreal v) {
  if (!(v == v)) return 0;
  return int(std::clamp<qreal>(std::floor(v + 1e-6), INT_MIN / 4, INT_MAX / 4));
}

int SaturateInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool ToMouseButton(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

TVXQtHostWidget::TVXQtHostWidget(QWidget* parent) : QWidget(parent), fSurface(std::make_unique<TVXBitmap>()) {
  TickClock();
  // The view paints every pixel of its client area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setTabletTracking(true);  // the pen hovering moves arrive too
  setFocusPolicy(Qt::ClickFocus);
  VXGlobalSettings().SetPointerDeviceQuery(&VXQtPenDeviceCount);
  TVXBrushProps::Install();
  // The tablet tracker watches the windows from the start: it keeps the
  // exact place of each pen event for the widget's rounded one.
  TVXQtTablet::Instance();

  fSurface->SetLocation(vxMemory);
  fSurface->SetOrigin(vxboTOPLEFT);
  fSurface->SetBitAlignment(32);

  fHorz.widget = std::make_unique<TVXQtScrollBar>(Qt::Horizontal, this).release();  // Qt child
  fVert.widget = std::make_unique<TVXQtScrollBar>(Qt::Vertical, this).release();    // Qt child
  for (TVXScrollBarKind kind : {SB_HORZ, SB_VERT}) {
    TVXQtScrollBar* w = Bar(kind).widget;
    w->hide();
    connect(w, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { BarAction(kind, action); });
    connect(w, &QAbstractSlider::sliderReleased, this, [this, kind] { BarReleased(kind); });
    connect(w, &TVXQtScrollBar::EndScroll, this, [this, kind] { BarEndScroll(kind); });
    SyncBarWidget(kind);
  }
  LayoutClient();
}

TVXQtHostWidget::~TVXQtHostWidget() {
  for (auto& [id, qtId] : fTimers) killTimer(qtId);
  if (gScreenCursor != crDefault) SetScreenCursor(crDefault);
}

// ---- window state ----

bool TVXQtHostWidget::HandleAllocated() const {
  // A Qt widget can be sized, painted into and sent events from its birth.
  return true;
}

bool TVXQtHostWidget::HasParentWindow() const {
  // A Qt widget always has a place to show: in its parent, or as a top-level
  // window of its own. (Reporting a top-level host as parentless until it is
  // shown would leave the view laid out for a window that never existed.)
  return true;
}

// ---- device pixels ----

QPoint TVXQtHostWidget::WindowOffset() const { return isWindow() ? QPoint() : mapTo(window(), QPoint()); }

QPointF TVXQtHostWidget::WindowGlobalOrigin() const { return mapToGlobal(QPointF()) - QPointF(WindowOffset()); }

QPoint TVXQtHostWidget::WindowScreenOrigin() const {
  const QPointF g = WindowGlobalOrigin() * fDpr;
  return QPoint(PixelOf(std::round(g.x())), PixelOf(std::round(g.y())));
}

TPoint TVXQtHostWidget::ClientOrigin() const {
  const QPoint o = WindowScreenOrigin();
  return TPoint{o.x() + fClientDevice.left(), o.y() + fClientDevice.top()};
}

TPoint TVXQtHostWidget::ClientPixelAt(const QPointF& local) const {
  const QPointF d = (local + QPointF(fWindowOffset)) * fDpr;
  return TPoint{PixelOf(d.x()) - fClientDevice.left(), PixelOf(d.y()) - fClientDevice.top()};
}

QPointF TVXQtHostWidget::ScreenPositionAt(const QPointF& local) const {
  return QPointF(WindowScreenOrigin()) + (local + QPointF(fWindowOffset)) * fDpr;
}

QPointF TVXQtHostWidget::LocalPositionOf(TPoint client) const {
  const QPointF d(qreal(client.X) + fClientDevice.left() + 0.5, qreal(client.Y) + fClientDevice.top() + 0.5);
  return d / fDpr - QPointF(fWindowOffset);
}

QRect TVXQtHostWidget::LogicalRectOf(const QRect& device) const {
  if (device.isEmpty()) return QRect();
  // At a fractional scale Qt rounds the device clip of a logical rectangle
  // by its corner and its size apart, which can fall a pixel short of the
  // covering one: a logical pixel more on each side keeps every device pixel
  // of the request.
  const int m = fDpr == std::floor(fDpr) ? 0 : 1;
  const int l = int(std::floor(device.left() / fDpr)) - m, t = int(std::floor(device.top() / fDpr)) - m;
  const int r = int(std::ceil((device.left() + device.width()) / fDpr)) + m;
  const int b = int(std::ceil((device.top() + device.height()) / fDpr)) + m;
  return QRect(l, t, r - l, b - t).translated(-fWindowOffset) & rect();
}

QPointF TVXQtHostWidget::WindowToLocal(const QPointF& inWindow, const QPointF& local) const {
  const QPointF exact = inWindow - QPointF(fWindowOffset);
  // Sanity: a position from another window (a native child) is not this one.
  return std::abs(exact.x() - local.x()) <= 1 && std::abs(exact.y() - local.y()) <= 1 ? exact : local;
}

QPointF TVXQtHostWidget::PointerPosition(const QSinglePointEvent& e) const {
  // Qt rounds a widget's mouse position to whole logical pixels, which is a
  // device pixel off at a fractional scale; the position in the window
  // keeps the fraction.
  return WindowToLocal(e.scenePosition(), e.position());
}

void TVXQtHostWidget::NotePointer(const QPointF& global, TPoint screen) {
  fLastPointerGlobal = global;
  fLastPointerScreen = screen;
  fHaveLastPointer = true;
}

TPoint TVXQtHostWidget::NoteMouse(const QSinglePointEvent& e) {
  const QPointF local = PointerPosition(e);
  const QPointF screen = ScreenPositionAt(local);
  NotePointer(e.globalPosition(), TPoint{PixelOf(screen.x()), PixelOf(screen.y())});
  return ClientPixelAt(local);
}

// ---- painting ----

void TVXQtHostWidget::Invalidate(const TRect* r) {
  QRect device = fClientDevice;
  if (r != nullptr) {
    const int64_t w = int64_t(r->Right) - r->Left, h = int64_t(r->Bottom) - r->Top;
    if (w <= 0 || h <= 0) return;
    // Held to the client area before Qt's rectangle gets the numbers.
    const int64_t l = std::clamp<int64_t>(r->Left, -1, fClientWidth + 1);
    const int64_t t = std::clamp<int64_t>(r->Top, -1, fClientHeight + 1);
    const int64_t rr = std::clamp<int64_t>(int64_t(r->Left) + w, -1, fClientWidth + 1);
    const int64_t bb = std::clamp<int64_t>(int64_t(r->Top) + h, -1, fClientHeight + 1);
    device = QRect(int(l), int(t), int(rr - l), int(bb - t)).translated(fClientDevice.topLeft()) & fClientDevice;
  }
  const QRect logical = LogicalRectOf(device);
  if (logical.isEmpty()) return;
  fPendingPaint += logical;
  if (fPenTap.InUpdate()) {
    fPenTap.Damaged();
    fPenDamage += logical;
  }
  update(logical);
}

void TVXQtHostWidget::PaintNow() {
  if (fInPaint || fPendingPaint.isEmpty() || !isVisible()) return;
  repaint(fPendingPaint);
}

void TVXQtHostWidget::paintEvent(QPaintEvent* e) {
  RelayoutIfStale();
  fPendingPaint -= e->region();
  // What Qt lets this paint reach, in device pixels of the window.
  const QRect clip = ToDevice(e->rect().translated(fWindowOffset), fDpr);
  const QRect damagedOnWindow = clip & fClientDevice;
  const QRect damaged = damagedOnWindow.translated(-fClientDevice.topLeft());  // client coordinates
  if (!damaged.isEmpty() && fClient) {
    fInPaint = true;
    fClient->HostPaint(TRect{damaged.left(), damaged.top(), damaged.right() + 1, damaged.bottom() + 1});
    fInPaint = false;
  }

  QPainter p(this);
  // From here on one unit is one device pixel of the window's backing store:
  // the surface is copied pixel for pixel, never scaled.
  p.setWorldTransform(p.deviceTransform().inverted());
  const TVXBitmap& s = *fSurface;
  if (!damaged.isEmpty() && s.Width() == fClientWidth && s.Height() == fClientHeight && s.Height() > 0) {
    const uint8_t* top = s.ScanLine(0);
    const qsizetype stride = qsizetype(s.Rowlen());
    if (s.Height() == 1 || s.ScanLine(1) - top == stride) {
      // The surface's rows as they are: no copy.
      QImage img(top, s.Width(), s.Height(), stride, QImage::Format_BGR888);
      p.drawImage(damagedOnWindow.topLeft(), img, damaged);
    } else {
      // Rows that are not one block: show them one by one.
      for (int y = damaged.top(); y <= damaged.bottom(); ++y) {
        QImage row(s.ScanLine(y), s.Width(), 1, stride, QImage::Format_BGR888);
        p.drawImage(QPoint(damagedOnWindow.left(), y + fClientDevice.top()), row,
                    QRect(damaged.left(), 0, damaged.width(), 1));
      }
    }
  }
  // Outside the client area: the frame, the square between two bars and the
  // device pixels between the bars (logical) and the frame (device).
  const QRect widgetDevice = ToDevice(rect().translated(fWindowOffset), fDpr);
  const QRegion around = (QRegion(widgetDevice) - fClientDevice) & clip;
  if (!around.isEmpty()) {
    for (const QRect& r : around) p.fillRect(r, palette().window());
    if (fBorder > 0) PaintFrame(p, widgetDevice);
  }
  p.end();
  // The pixels are in the window's backing store, the window system's
  // buffer that Qt flushes before it returns to the event loop: the frame is
  // handed over.
  if (fPenTap.Active() && !fPenDamage.isEmpty()) {
    fPenDamage -= e->region();
    if (fPenDamage.isEmpty()) fPenTap.Shown(VXPenMonitorClockUs());
  }
}

void TVXQtHostWidget::PaintFrame(QPainter& p, const QRect& r) {
  // Bands of whole device pixels (Qt's frame helpers scale by the device
  // ratio themselves, which this painter has already undone): a thin border
  // in the shadow colour, an edge sunken with its upper-left side dark.
  const int b = std::min({fBorder, r.width(), r.height()});
  if (b <= 0) return;
  const bool thin = fBorder <= GetSystemMetrics(SM_CXBORDER);
  const QColor lower = palette().color(thin ? QPalette::Shadow : QPalette::Light);
  const QColor upper = palette().color(thin ? QPalette::Shadow : QPalette::Dark);
  p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), lower);
  p.fillRect(QRect(r.right() - b + 1, r.top(), b, r.height()), lower);
  p.fillRect(QRect(r.left(), r.top(), r.width(), b), upper);
  p.fillRect(QRect(r.left(), r.top(), b, r.height()), upper);
}

void TVXQtHostWidget::SetBorderWidth(int pixels) {
  // Device pixels; no frame is wider than a quarter of a big screen.
  pixels = std::clamp(pixels, 0, 1024);
  if (pixels == fBorder) return;
  fBorder = pixels;
  update();
  LayoutClient();
}

// ---- size and scroll bars ----

void TVXQtHostWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  LayoutClient();
}

void TVXQtHostWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  // A new place in the window can round to other device pixels.
  RelayoutIfStale();
}

void TVXQtHostWidget::RelayoutIfStale() {
  const qreal dpr = devicePixelRatioF();
  if (dpr != fDpr && fDpr > 0 && dpr > 0) {
    // The frame keeps its width on the new screen.
    fBorder = std::clamp(int(std::lround(fBorder * dpr / fDpr)), fBorder > 0 ? 1 : 0, 1024);
  }
  if (dpr != fDpr || WindowOffset() != fWindowOffset) {
    update();
    LayoutClient();
  }
}

int TVXQtHostWidget::BorderLogical() const { return fBorder <= 0 ? 0 : int(std::ceil(fBorder / fDpr - 1e-9)); }

TVXQtHostWidget::TLayout TVXQtHostWidget::ComputeLayout(bool vertBar, bool horzBar) const {
  const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const int bl = BorderLogical();
  const int innerW = std::max(0, width() - 2 * bl), innerH = std::max(0, height() - 2 * bl);
  const int cw = std::max(0, innerW - (vertBar ? ext : 0));
  const int ch = std::max(0, innerH - (horzBar ? ext : 0));
  TLayout l;
  l.vertBar = QRect(bl + cw, bl, innerW - cw, ch);
  l.horzBar = QRect(bl, bl + ch, cw, innerH - ch);
  // The client reaches from the frame's inner edge to where Qt paints the
  // bars, so the two never share a device pixel.
  const QRect w = ToDevice(rect().translated(fWindowOffset), fDpr);
  const int left = w.left() + fBorder, top = w.top() + fBorder;
  const int right = vertBar ? ToDevice(l.vertBar.translated(fWindowOffset), fDpr).left() : w.left() + w.width() - fBorder;
  const int bottom = horzBar ? ToDevice(l.horzBar.translated(fWindowOffset), fDpr).top() : w.top() + w.height() - fBorder;
  l.client = QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
  return l;
}

void TVXQtHostWidget::LayoutClient() {
  fDpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1;
  fWindowOffset = WindowOffset();
  const TLayout l = ComputeLayout(fVert.visible, fHorz.visible);
  if (fVert.visible) fVert.widget->setGeometry(l.vertBar);
  if (fHorz.visible) fHorz.widget->setGeometry(l.horzBar);
  fVert.widget->setVisible(fVert.visible);
  fHorz.widget->setVisible(fHorz.visible);

  const int cw = l.client.width(), ch = l.client.height();
  const bool changed = cw != fClientWidth || ch != fClientHeight;
  fClientDevice = l.client;
  fClientWidth = cw;
  fClientHeight = ch;
  if (fSurface->Width() != cw || fSurface->Height() != ch) {
    if (cw > 0 && ch > 0) {
      fSurface->Allocate(cw, ch, vx24RGB);
    } else {
      fSurface->FreeImage(true);
    }
  }
  if (changed) {
    fPendingPaint &= rect();
    fPenDamage &= rect();
    if (fClient) fClient->HostSize(cw, ch);
  }
}

QScrollBar* TVXQtHostWidget::ScrollBarWidget(TVXScrollBarKind bar) const { return Bar(bar).widget; }

void TVXQtHostWidget::SetBarVisible(TVXScrollBarKind bar, bool show) {
  TBar& b = Bar(bar);
  if (b.visible == show) return;
  b.visible = show;
  LayoutClient();
  // The square between the bars, and what the bar leaves or takes.
  update();
}

void TVXQtHostWidget::SetScrollInfo(TVXScrollBarKind bar, const TVXScrollInfo& info, bool redraw) {
  TBar& b = Bar(bar);
  TVXScrollInfo& s = b.info;
  if (info.fMask & SIF_RANGE) {
    s.nMin = info.nMin;
    s.nMax = info.nMax;
  }
  if (info.fMask & SIF_PAGE) s.nPage = info.nPage;
  if (info.fMask & SIF_POS) s.nPos = info.nPos;
  // As a native bar: the page fits in the range and the position stays
  // where a whole page still fits.
  const int64_t range = std::max<int64_t>(int64_t(s.nMax) - s.nMin + 1, 0);
  if (int64_t(s.nPage) > range) s.nPage = uint32_t(range);
  const int64_t maxPos = std::max<int64_t>(s.nMin, int64_t(s.nMax) - std::max<int64_t>(int64_t(s.nPage) - 1, 0));
  s.nPos = int32_t(std::clamp<int64_t>(s.nPos, s.nMin, maxPos));

  // Showing and hiding is the view's own call (ShowScrollBar), so that it
  // knows its frame whenever the client size changes. A bar with nothing to
  // scroll that is asked to stay (SIF_DISABLENOSCROLL) is disabled.
  const bool scrollable = s.nMax > s.nMin && int64_t(s.nPage) < range;
  if (!scrollable && (info.fMask & SIF_DISABLENOSCROLL)) {
    b.disabledForNoScroll = true;
    b.widget->setEnabled(false);
  } else if (scrollable && b.disabledForNoScroll) {
    b.disabledForNoScroll = false;
    b.widget->setEnabled(true);
  }
  SyncBarWidget(bar);
  if (redraw) b.widget->update();
}

void TVXQtHostWidget::SyncBarWidget(TVXScrollBarKind bar) {
  TBar& b = Bar(bar);
  const TVXScrollInfo& s = b.info;
  const QSignalBlocker block(b.widget);
  const int maxPos = std::max<int>(s.nMin, int(int64_t(s.nMax) - std::max<int64_t>(int64_t(s.nPage) - 1, 0)));
  b.widget->setRange(s.nMin, maxPos);
  b.widget->setPageStep(std::max<int>(int(s.nPage), 1));
  // A thumb being dragged stays under the mouse until it is released.
  if (!b.widget->isSliderDown()) b.widget->setValue(s.nPos);
}

TVXScrollInfo TVXQtHostWidget::GetScrollInfo(TVXScrollBarKind bar) const {
  const TBar& b = Bar(bar);
  TVXScrollInfo s = b.info;
  s.fMask = SIF_ALL;
  s.nTrackPos = b.widget->isSliderDown() ? b.widget->sliderPosition() : s.nPos;
  return s;
}

void TVXQtHostWidget::ShowScrollBar(TVXScrollBarKind bar, bool show) { SetBarVisible(bar, show); }

void TVXQtHostWidget::EnableScrollBar(TVXScrollBarKind bar, TVXScrollEnable how) {
  TBar& b = Bar(bar);
  b.disabledForNoScroll = false;
  b.widget->setEnabled(how != ESB_DISABLE_BOTH);
}

void TVXQtHostWidget::BarAction(TVXScrollBarKind bar, int action) {
  TBar& b = Bar(bar);
  int code;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove:
      // Dragging the thumb: it follows the mouse; the view decides the rest.
      if (fClient) fClient->HostScroll(bar, SB_THUMBTRACK, b.widget->sliderPosition());
      return;
    default: return;
  }
  if (fClient) fClient->HostScroll(bar, code, b.info.nPos);
  // The bar does not move by itself: it shows the position the view set.
  b.widget->setSliderPosition(b.info.nPos);
}

void TVXQtHostWidget::BarReleased(TVXScrollBarKind bar) {
  TBar& b = Bar(bar);
  if (fClient) fClient->HostScroll(bar, SB_THUMBPOSITION, b.widget->sliderPosition());
  SyncBarWidget(bar);
}

void TVXQtHostWidget::BarEndScroll(TVXScrollBarKind bar) {
  if (fClient) fClient->HostScroll(bar, SB_ENDSCROLL, Bar(bar).info.nPos);
  SyncBarWidget(bar);
}

int TVXQtHostWidget::GetSystemMetrics(TVXSystemMetric metric) const {
  switch (metric) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: {
      // What a bar takes from the client in device pixels, where it goes:
      // its logical width rounds to one more or one less device pixel
      // depending on its place.
      const int ext = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
      const bool vert = metric == SM_CXVSCROLL;
      const int inner = (vert ? width() : height()) - 2 * BorderLogical();
      if (inner < ext) return int(std::lround(ext * fDpr));
      const TLayout without = ComputeLayout(vert ? false : fVert.visible, vert ? fHorz.visible : false);
      const TLayout with = ComputeLayout(vert ? true : fVert.visible, vert ? fHorz.visible : true);
      return vert ? without.client.width() - with.client.width() : without.client.height() - with.client.height();
    }
    case SM_CXBORDER:
    case SM_CYBORDER: return std::max(1, int(std::lround(fDpr)));
    case SM_CXEDGE:
    case SM_CYEDGE:
      return int(std::lround(style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) * fDpr));
  }
  return 0;
}

// ---- mouse ----

template <typename F>
void TVXQtHostWidget::DeliverMouse(const QMouseEvent& e, F&& deliver) {
  if (!fPenTap.Active()) return deliver();
  // Mouse events made of a pen's: Qt's own carry the pen's device; a window
  // system's come in its wake, so none is the mouse's within a third of a
  // second of a pen update (as the brush judges them).
  const QPointingDevice* device = e.pointingDevice();
  const bool own = device == nullptr || device->type() == QInputDevice::DeviceType::Mouse ||
                   device->type() == QInputDevice::DeviceType::TouchPad;
  const int64_t now = VXPenMonitorClockUs();
  if (!own || now - fLastPenUs < kPenMouseQuietUs) return deliver();
  const Qt::MouseButtons b = e.buttons();
  fPenTap.Begin(VXMouseSampleOf(uint32_t(e.timestamp()), b.testFlag(Qt::LeftButton), b.testFlag(Qt::MiddleButton),
                                b.testFlag(Qt::RightButton), now),
                0);
  TVXScopeExit end([this] { fPenTap.End(0, !fPenDamage.isEmpty()); });
  deliver();
}

void TVXQtHostWidget::mousePressEvent(QMouseEvent* e) {
  TMouseButton button;
  if (!fClient || !ToMouseButton(e->button(), button)) return QWidget::mousePressEvent(e);
  const TPoint p = NoteMouse(*e);
  DeliverMouse(*e, [&] { fClient->HostMouseDown(button, QtShiftState(e->modifiers(), e->buttons()), p.X, p.Y); });
}

void TVXQtHostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!fClient) return QWidget::mouseMoveEvent(e);
  const TPoint p = NoteMouse(*e);
  DeliverMouse(*e, [&] { fClient->HostMouseMove(QtShiftState(e->modifiers(), e->buttons()), p.X, p.Y); });
}

void TVXQtHostWidget::mouseReleaseEvent(QMouseEvent* e) {
  TMouseButton button;
  if (!fClient || !ToMouseButton(e->button(), button)) return QWidget::mouseReleaseEvent(e);
  const TPoint p = NoteMouse(*e);
  DeliverMouse(*e, [&] { fClient->HostMouseUp(button, QtShiftState(e->modifiers(), e->buttons()), p.X, p.Y); });
}

void TVXQtHostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt sends the double click in place of the second press, as Windows does:
  // the left button gets the double-click call, then every button its press
  // marked ssDouble.
  TMouseButton button;
  if (!fClient || !ToMouseButton(e->button(), button)) return QWidget::mouseDoubleClickEvent(e);
  const TPoint p = NoteMouse(*e);
  TShiftState shift = QtShiftState(e->modifiers(), e->buttons());
  shift.Include(ssDouble);
  DeliverMouse(*e, [&] {
    if (button == mbLeft) fClient->HostDblClick(shift, p.X, p.Y);
    if (fClient) fClient->HostMouseDown(button, shift, p.X, p.Y);
  });
}

void TVXQtHostWidget::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  if (fClient) fClient->HostMouseLeave();
}

void TVXQtHostWidget::wheelEvent(QWheelEvent* e) {
  if (!fClient) return e->ignore();
  const QPoint angle = e->angleDelta();
  TShiftState shift = QtShiftState(e->modifiers(), e->buttons());
  int delta = angle.y();
  bool horizontal = false;
  if (delta == 0 && angle.x() != 0) {
    // Qt counts a tilt to the left as positive; the window system to the right.
    delta = angle.x() == INT_MIN ? INT_MAX : -angle.x();
    shift.Include(ssHorizontalWheel);
    horizontal = true;
  }
  if (delta == 0) return e->ignore();
  // Fractions of a notch add up to whole notches, one wheel call each; a turn
  // the other way starts afresh. A burst counts as a few notches at most.
  constexpr int kNotch = 120, kMaxNotches = 16;
  int& rest = fWheelRest[horizontal ? 1 : 0];
  if ((rest > 0) != (delta > 0)) rest = 0;
  const int64_t total = int64_t(rest) + delta;
  int64_t notches = total / kNotch;
  rest = int(total % kNotch);
  if (notches > kMaxNotches) notches = kMaxNotches;
  if (notches < -kMaxNotches) notches = -kMaxNotches;
  const TPoint p = ClientPixelAt(PointerPosition(*e));
  bool used = notches == 0;  // a fraction is kept for the next event
  for (int64_t i = 0; i < (notches < 0 ? -notches : notches) && fClient; ++i)
    used = fClient->HostMouseWheel(shift, notches < 0 ? -kNotch : kNotch, p.X, p.Y) || used;
  if (used) {
    e->accept();
  } else {
    e->ignore();
  }
}

bool TVXQtHostWidget::PrimaryButtonDown() const {
  return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

// ---- the pen ----

void TVXQtHostWidget::tabletEvent(QTabletEvent* e) {
  // Not accepted: Qt follows with the compatible mouse events, as the window
  // system does on Windows, and the brush ignores them while the pen works.
  e->ignore();
  if (TVXQtTablet* tablet = TVXQtTablet::Instance()) {
    const TVXQtPenUpdate u = tablet->Map(*e, this);
    NotePointer(e->globalPosition(), u.Screen);
    PenUpdate(u);
  }
}

void TVXQtHostWidget::PenUpdate(const TVXQtPenUpdate& u) {
  fPens[u.PointerId] = u.Pen;
  if (!fClient) return;
  const uintptr_t wParam = MakePointerWParam(u.PointerId, u.Flags);
  const intptr_t lParam = MakePointerLParam(u.Screen.X, u.Screen.Y);
  if (!fPenTap.Active()) {
    fClient->HostPointerUpdate(wParam, lParam);
    return;
  }
  fLastPenUs = VXPenMonitorClockUs();
  TVXPenSample s = VXPenSampleOf(u.Pen, u.Flags, fLastPenUs);
  s.Buttons |= u.Buttons;
  if (u.HasZ) {
    s.Z = u.Z;
    s.Outcome |= VXPenHasZ;
  }
  fPenTap.Begin(s, fClient->HostPointerRepeatsDropped());
  // The update ends for the monitor whether or not the view throws.
  TVXScopeExit end([this] { fPenTap.End(fClient ? fClient->HostPointerRepeatsDropped() : 0, !fPenDamage.isEmpty()); });
  fClient->HostPointerUpdate(wParam, lParam);
}

void TVXQtHostWidget::SetPenMonitorLog(TVXPenMonitorLog* log) {
  fPenTap.SetLog(log);
  fPenDamage = QRegion();
}

bool TVXQtHostWidget::GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const {
  auto it = fPens.find(pointerId);
  if (it == fPens.end()) return false;
  info = it->second;
  return true;
}

// ---- keys and focus ----

void TVXQtHostWidget::keyPressEvent(QKeyEvent* e) {
  uint16_t key = QtKeyToVirtualKey(e->key(), e->modifiers());
  if (key == 0) return QWidget::keyPressEvent(e);
  gKeysDown.set(key);
  if (!fClient) return QWidget::keyPressEvent(e);
  fClient->HostKeyDown(key, QtShiftState(e->modifiers(), QGuiApplication::mouseButtons()));
  // A handler that zeroes the key has used it; anything else travels on.
  if (key == 0) {
    e->accept();
  } else {
    e->ignore();
  }
}

void TVXQtHostWidget::keyReleaseEvent(QKeyEvent* e) {
  uint16_t key = QtKeyToVirtualKey(e->key(), e->modifiers());
  // X11 reports a held key as release/press pairs: only the last release counts.
  if (key == 0 || e->isAutoRepeat()) return QWidget::keyReleaseEvent(e);
  gKeysDown.reset(key);
  if (!fClient) return QWidget::keyReleaseEvent(e);
  fClient->HostKeyUp(key, QtShiftState(e->modifiers(), QGuiApplication::mouseButtons()));
  if (key == 0) {
    e->accept();
  } else {
    e->ignore();
  }
}

void TVXQtHostWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  if (fClient) fClient->HostFocus(true);
}

void TVXQtHostWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  if (fClient) fClient->HostFocus(false);
}

int16_t TVXQtHostWidget::GetKeyState(int vk) const {
  constexpr int16_t kDown = int16_t(0x8000);
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  bool down;
  switch (vk) {
    case VK_SHIFT: down = mods.testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: down = mods.testFlag(Qt::ControlModifier); break;
    case VK_MENU: down = mods.testFlag(Qt::AltModifier); break;
    case VK_LBUTTON: down = buttons.testFlag(Qt::LeftButton); break;
    case VK_RBUTTON: down = buttons.testFlag(Qt::RightButton); break;
    case VK_MBUTTON: down = buttons.testFlag(Qt::MiddleButton); break;
    default: down = vk >= 0 && vk < int(gKeysDown.size()) && gKeysDown.test(size_t(vk)); break;
  }
  return down ? kDown : int16_t(0);
}

// ---- cursors ----

namespace {

// A magnifying glass with a plus or a minus: the zoom cursors.
QCursor MagnifierCursor(bool plus) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  {
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
      p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
      p.drawEllipse(QRectF(2.5, 2.5, 16, 16));
      p.drawLine(QPointF(16, 16), QPointF(27, 27));
      p.drawLine(QPointF(6.5, 10.5), QPointF(14.5, 10.5));
      if (plus) p.drawLine(QPointF(10.5, 6.5), QPointF(10.5, 14.5));
    }
  }
  return QCursor(pm, 10, 10);
}

}  // namespace

QCursor TVXQtHostWidget::QtCursor(TCursor c) {
  switch (VXCursorShapeKind(c)) {
    case vxckArrow: return QCursor(Qt::ArrowCursor);
    case vxckHidden: return QCursor(Qt::BlankCursor);
    case vxckCross: return QCursor(Qt::CrossCursor);
    case vxckIBeam: return QCursor(Qt::IBeamCursor);
    case vxckSizeAll: return QCursor(Qt::SizeAllCursor);
    case vxckSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case vxckSizeNS: return QCursor(Qt::SizeVerCursor);
    case vxckSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case vxckSizeWE: return QCursor(Qt::SizeHorCursor);
    case vxckUpArrow: return QCursor(Qt::UpArrowCursor);
    case vxckWait: return QCursor(Qt::WaitCursor);
    case vxckDrag: return QCursor(Qt::DragCopyCursor);
    case vxckNoDrop:
    case vxckNo: return QCursor(Qt::ForbiddenCursor);
    case vxckHSplit: return QCursor(Qt::SplitHCursor);
    case vxckVSplit: return QCursor(Qt::SplitVCursor);
    case vxckAppStart: return QCursor(Qt::BusyCursor);
    case vxckHelp: return QCursor(Qt::WhatsThisCursor);
    case vxckHandPoint: return QCursor(Qt::PointingHandCursor);
    case vxckOpenHand: return QCursor(Qt::OpenHandCursor);
    case vxckClosedHand: return QCursor(Qt::ClosedHandCursor);
    case vxckZoomIn: return MagnifierCursor(true);
    case vxckZoomOut: return MagnifierCursor(false);
    // Selection modifiers, rotation, picker and fill point precisely.
    case vxckSelectAdd:
    case vxckSelectSubtract:
    case vxckSelectIntersect:
    case vxckSelectExclude:
    case vxckRotate:
    case vxckPicker:
    case vxckFill: return QCursor(Qt::CrossCursor);
  }
  return QCursor(Qt::ArrowCursor);
}

void TVXQtHostWidget::SetControlCursor(TCursor cursor) { setCursor(QtCursor(cursor)); }

TCursor TVXQtHostWidget::ScreenCursor() const { return gScreenCursor; }

void TVXQtHostWidget::SetScreenCursor(TCursor cursor) {
  if (cursor == gScreenCursor) return;
  if (cursor == crDefault) {
    QGuiApplication::restoreOverrideCursor();
  } else if (gScreenCursor == crDefault) {
    QGuiApplication::setOverrideCursor(QtCursor(cursor));
  } else {
    QGuiApplication::changeOverrideCursor(QtCursor(cursor));
  }
  gScreenCursor = cursor;
}

TPoint TVXQtHostWidget::GetCursorPos() const {
  // Qt tells the cursor's place in whole logical pixels, which is coarser
  // than a device pixel. While the cursor is still where the last mouse or
  // pen event put it, that event's exact place is used.
  const QPoint coarse = QCursor::pos();
  if (fHaveLastPointer && std::abs(fLastPointerGlobal.x() - coarse.x()) <= 1 &&
      std::abs(fLastPointerGlobal.y() - coarse.y()) <= 1)
    return fLastPointerScreen;
  const QPoint o = WindowScreenOrigin();
  const QPointF d = (QPointF(coarse) - WindowGlobalOrigin()) * fDpr;
  return TPoint{SaturateInt(int64_t(o.x()) + PixelOf(d.x())), SaturateInt(int64_t(o.y()) + PixelOf(d.y()))};
}

void TVXQtHostWidget::SetCursorPos(TPoint screen) {
  // The centre of the device pixel, in the logical pixel Qt can move to.
  const QPoint o = WindowScreenOrigin();
  const QPointF exact = WindowGlobalOrigin() + QPointF(qreal(int64_t(screen.X) - o.x()) + 0.5,
                                                       qreal(int64_t(screen.Y) - o.y()) + 0.5) / fDpr;
  const QPoint logical(PixelOf(exact.x()), PixelOf(exact.y()));
  NotePointer(exact, screen);
  // Already there: a move would only send the cursor's rounding back as a move.
  if (QCursor::pos() != logical) QCursor::setPos(logical);
}

// ---- timers and messages ----

void TVXQtHostWidget::SetTimer(int id, int milliseconds) {
  // Setting a running timer again restarts it with the new interval.
  KillTimer(id);
  const int qtId = startTimer(std::max(milliseconds, 1));
  if (qtId != 0) fTimers[id] = qtId;
}

void TVXQtHostWidget::KillTimer(int id) {
  auto it = fTimers.find(id);
  if (it == fTimers.end()) return;
  killTimer(it->second);
  fTimers.erase(it);
}

void TVXQtHostWidget::timerEvent(QTimerEvent* e) {
  for (const auto& [id, qtId] : fTimers) {
    if (qtId == e->timerId()) {
      if (fClient) fClient->HostTimer(id);
      return;
    }
  }
  QWidget::timerEvent(e);
}

void TVXQtHostWidget::PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  PostWindowMessage(this, msg, wParam, lParam);
}

uint32_t TVXQtHostWidget::GetTickCount() const { return uint32_t(TickClock().elapsed()); }

bool TVXQtHostWidget::event(QEvent* e) {
  // Every handler of the view runs below this point.
  try {
    if (e->type() == TVXPostedMessageEvent::EventType()) {
      const auto* m = static_cast<TVXPostedMessageEvent*>(e);
      if (fClient) fClient->HostMessage(m->Msg(), m->WParam(), m->LParam());
      return true;
    }
    // On another screen the scale can differ: the client keeps its pixels
    // one-to-one with the new screen's.
    if (e->type() == QEvent::ScreenChangeInternal) {
      const bool handled = QWidget::event(e);
      RelayoutIfStale();
      return handled;
    }
    return QWidget::event(e);
  } catch (const std::exception& ex) {
    const QString message = QString::fromUtf8(ex.what());
    if (OnError)
      OnError(message);
    else
      qWarning("vexilo: %s", qUtf8Printable(message));
    return true;
  }
}

}  // namespace vexilo
