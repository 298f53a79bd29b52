#include "platform/qt/vx_qt_host.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <qdrawutil.h>
#include <QStyle>
#include <QTabletEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <bitset>
#include <climits>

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

TPoint TVXQtHostWidget::ClientOrigin() const {
  QPoint p = mapToGlobal(ClientOffset());
  return TPoint{p.x(), p.y()};
}

// ---- painting ----

void TVXQtHostWidget::Invalidate(const TRect* rect) {
  QRect r = rect ? QRect(rect->Left, rect->Top, rect->Width(), rect->Height()).translated(ClientOffset()) & ClientRect()
                 : ClientRect();
  if (r.isEmpty()) return;
  fPendingPaint += r;
  if (fPenTap.InUpdate()) {
    fPenTap.Damaged();
    fPenDamage += r;
  }
  update(r);
}

void TVXQtHostWidget::PaintNow() {
  if (fInPaint || fPendingPaint.isEmpty() || !isVisible()) return;
  repaint(fPendingPaint);
}

void TVXQtHostWidget::paintEvent(QPaintEvent* e) {
  fPendingPaint -= e->region();
  const QRect damagedOnWidget = e->rect() & ClientRect();
  const QRect damaged = damagedOnWidget.translated(-ClientOffset());  // client coordinates
  if (!damaged.isEmpty() && fClient) {
    fInPaint = true;
    fClient->HostPaint(TRect{damaged.left(), damaged.top(), damaged.right() + 1, damaged.bottom() + 1});
    fInPaint = false;
  }

  QPainter p(this);
  const TVXBitmap& s = *fSurface;
  if (!damaged.isEmpty() && s.Width() == fClientWidth && s.Height() == fClientHeight && s.Height() > 0) {
    const uint8_t* top = s.ScanLine(0);
    const qsizetype stride = qsizetype(s.Rowlen());
    if (s.Height() == 1 || s.ScanLine(1) - top == stride) {
      // The surface's rows as they are: no copy.
      QImage img(top, s.Width(), s.Height(), stride, QImage::Format_BGR888);
      p.drawImage(damagedOnWidget.topLeft(), img, damaged);
    } else {
      // Rows that are not one block: show them one by one.
      for (int y = damaged.top(); y <= damaged.bottom(); ++y) {
        QImage row(s.ScanLine(y), s.Width(), 1, stride, QImage::Format_BGR888);
        p.drawImage(QPoint(damagedOnWidget.left(), y + fBorder), row, QRect(damaged.left(), 0, damaged.width(), 1));
      }
    }
  }
  // The square between two visible bars belongs to neither.
  if (fHorz.visible && fVert.visible) {
    QRect corner(fBorder + fClientWidth, fBorder + fClientHeight, width() - 2 * fBorder - fClientWidth,
                 height() - 2 * fBorder - fClientHeight);
    p.fillRect(corner & e->rect(), palette().window());
  }
  if (fBorder > 0 && !rect().adjusted(fBorder, fBorder, -fBorder, -fBorder).contains(e->rect())) PaintFrame(p);
  p.end();
  // The pixels are in the window's backing store, the window system's
  // buffer that Qt flushes before it returns to the event loop: the frame is
  // handed over.
  if (fPenTap.Active() && !fPenDamage.isEmpty()) {
    fPenDamage -= e->region();
    if (fPenDamage.isEmpty()) fPenTap.Shown(VXPenMonitorClockUs());
  }
}

void TVXQtHostWidget::PaintFrame(QPainter& p) {
  if (fBorder == 1) {
    qDrawPlainRect(&p, rect(), palette().color(QPalette::Shadow), 1);
  } else {
    qDrawShadePanel(&p, rect(), palette(), /*sunken=*/true, fBorder);
  }
}

void TVXQtHostWidget::SetBorderWidth(int pixels) {
  pixels = std::max(pixels, 0);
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

void TVXQtHostWidget::LayoutClient() {
  const int ext = GetSystemMetrics(SM_CXVSCROLL);
  const int innerW = std::max(0, width() - 2 * fBorder), innerH = std::max(0, height() - 2 * fBorder);
  const int cw = std::max(0, innerW - (fVert.visible ? ext : 0));
  const int ch = std::max(0, innerH - (fHorz.visible ? ext : 0));
  if (fVert.visible) fVert.widget->setGeometry(fBorder + cw, fBorder, innerW - cw, ch);
  if (fHorz.visible) fHorz.widget->setGeometry(fBorder, fBorder + ch, cw, innerH - ch);
  fVert.widget->setVisible(fVert.visible);
  fHorz.widget->setVisible(fHorz.visible);

  const bool changed = cw != fClientWidth || ch != fClientHeight;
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
    fPendingPaint &= ClientRect();
    fPenDamage &= ClientRect();
    if (fClient) fClient->HostSize(cw, ch);
  }
}

QScrollBar* TVXQtHostWidget::ScrollBarWidget(TVXScrollBarKind bar) const { return Bar(bar).widget; }

void TVXQtHostWidget::SetBarVisible(TVXScrollBarKind bar, bool show) {
  TBar& b = Bar(bar);
  if (b.visible == show) return;
  b.visible = show;
  LayoutClient();
  if (fHorz.visible && fVert.visible) update(QRect(fBorder + fClientWidth, fBorder + fClientHeight, width(), height()));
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
    case SM_CYHSCROLL: return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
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
  const QPoint p = e->position().toPoint() - ClientOffset();
  DeliverMouse(*e, [&] { fClient->HostMouseDown(button, QtShiftState(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TVXQtHostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!fClient) return QWidget::mouseMoveEvent(e);
  const QPoint p = e->position().toPoint() - ClientOffset();
  DeliverMouse(*e, [&] { fClient->HostMouseMove(QtShiftState(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TVXQtHostWidget::mouseReleaseEvent(QMouseEvent* e) {
  TMouseButton button;
  if (!fClient || !ToMouseButton(e->button(), button)) return QWidget::mouseReleaseEvent(e);
  const QPoint p = e->position().toPoint() - ClientOffset();
  DeliverMouse(*e, [&] { fClient->HostMouseUp(button, QtShiftState(e->modifiers(), e->buttons()), p.x(), p.y()); });
}

void TVXQtHostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt sends the double click in place of the second press, as Windows does:
  // the left button gets the double-click call, then every button its press
  // marked ssDouble.
  TMouseButton button;
  if (!fClient || !ToMouseButton(e->button(), button)) return QWidget::mouseDoubleClickEvent(e);
  const QPoint p = e->position().toPoint() - ClientOffset();
  TShiftState shift = QtShiftState(e->modifiers(), e->buttons());
  shift.Include(ssDouble);
  DeliverMouse(*e, [&] {
    if (button == mbLeft) fClient->HostDblClick(shift, p.x(), p.y());
    if (fClient) fClient->HostMouseDown(button, shift, p.x(), p.y());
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
  const QPoint p = e->position().toPoint() - ClientOffset();
  bool used = notches == 0;  // a fraction is kept for the next event
  for (int64_t i = 0; i < (notches < 0 ? -notches : notches) && fClient; ++i)
    used = fClient->HostMouseWheel(shift, notches < 0 ? -kNotch : kNotch, p.x(), p.y()) || used;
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
  if (TVXQtTablet* tablet = TVXQtTablet::Instance()) PenUpdate(tablet->Map(*e, this));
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
  s.Buttons = u.Buttons;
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
  QPoint p = QCursor::pos();
  return TPoint{p.x(), p.y()};
}

void TVXQtHostWidget::SetCursorPos(TPoint screen) { QCursor::setPos(screen.X, screen.Y); }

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
