// TVXQtHostWidget: the Qt window of a view. It keeps the window surface the
// view paints into and shows it without a copy, turns Qt's events into the
// view's handlers (IVXHostClient), and answers the view's questions about
// the window (TVXHost): cursors, capture, timers, posted messages, key state,
// scroll bars and system metrics.
//
// The client area is the widget minus its frame and its visible scroll bars,
// which sit inside the frame at the right and bottom edges as native ones do.
#pragma once

#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "platform/vx_host.h"
#include "platform/vx_pen_monitor_log.h"

class QPainter;
class QTabletEvent;
class QScrollBar;

namespace vexilo {

class TVXQtScrollBar;
struct TVXQtPenUpdate;

class TVXQtHostWidget : public QWidget, public TVXHost {
  Q_OBJECT
 public:
  explicit TVXQtHostWidget(QWidget* parent = nullptr);
  ~TVXQtHostWidget() override;

  // ---- TVXHost ----
  bool HandleAllocated() const override;
  bool HasParentWindow() const override;
  int ClientWidth() const override { return fClientWidth; }
  int ClientHeight() const override { return fClientHeight; }
  TPoint ClientOrigin() const override;
  TVXBitmap& WindowSurface() override { return *fSurface; }
  void Invalidate(const TRect* rect) override;
  void PaintNow() override;
  TPoint GetCursorPos() const override;
  void SetCursorPos(TPoint screen) override;
  void SetControlCursor(TCursor cursor) override;
  TCursor ScreenCursor() const override;
  void SetScreenCursor(TCursor cursor) override;
  void SetCapture() override { fCapture = true; }
  void ReleaseCapture() override { fCapture = false; }
  bool HasCapture() const override { return fCapture; }
  void TakeFocus() override { setFocus(Qt::MouseFocusReason); }
  void SetTimer(int id, int milliseconds) override;
  void KillTimer(int id) override;
  void PostMessage(uint32_t msg, intptr_t wParam, intptr_t lParam) override;
  uint32_t GetTickCount() const override;
  int16_t GetKeyState(int virtualKey) const override;
  // Qt reports buttons after the window system has applied a swap (left-handed
  // setups), so its left button is the primary one.
  bool PrimaryButtonDown() const override;
  void SetScrollInfo(TVXScrollBarKind bar, const TVXScrollInfo& info, bool redraw) override;
  TVXScrollInfo GetScrollInfo(TVXScrollBarKind bar) const override;
  void ShowScrollBar(TVXScrollBarKind bar, bool show) override;
  void EnableScrollBar(TVXScrollBarKind bar, TVXScrollEnable how) override;
  int GetSystemMetrics(TVXSystemMetric metric) const override;
  void SetBorderWidth(int pixels) override;
  int BorderWidth() const { return fBorder; }
  bool GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const override;

  // Hands a pen update to the view: its record becomes what GetPointerPenInfo
  // answers for the pointer, then the view gets the message.
  void PenUpdate(const TVXQtPenUpdate& update);

  // A pen monitor's log, filled with every pen update and the hand-over of
  // each frame that shows dabs (nullptr: none). Samples are stamped with
  // VXPenMonitorClockUs.
  void SetPenMonitorLog(TVXPenMonitorLog* log);
  TVXPenMonitorLog* PenMonitorLog() const { return fPenTap.Log(); }

  // The Qt scroll bar behind a bar (for embedding programs and tests).
  QScrollBar* ScrollBarWidget(TVXScrollBarKind bar) const;
  bool ScrollBarVisible(TVXScrollBarKind bar) const { return Bar(bar).visible; }
  // The Qt cursor shown for a cursor number (-1: hidden).
  static QCursor QtCursor(TCursor cursor);

  // An error the view raised while handling an event (a snapshot that cannot
  // be stored, a brush on a layer it cannot paint). Qt cannot carry it
  // through its event loop, so the event ends here and the error is handed
  // to this handler; without one it is written to the log. The view stays
  // usable.
  std::function<void(const QString& Message)> OnError;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void tabletEvent(QTabletEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

 private:
  struct TBar {
    TVXQtScrollBar* widget = nullptr;  // owned by this widget as its Qt child
    TVXScrollInfo info;
    bool visible = false;
    bool disabledForNoScroll = false;  // disabled by SIF_DISABLENOSCROLL, not by EnableScrollBar
  };
  TBar& Bar(TVXScrollBarKind bar) { return bar == SB_HORZ ? fHorz : fVert; }
  const TBar& Bar(TVXScrollBarKind bar) const { return bar == SB_HORZ ? fHorz : fVert; }

  // Places the bars, resizes the surface to the client area and tells the
  // view when the client size changed.
  void LayoutClient();
  void SetBarVisible(TVXScrollBarKind bar, bool show);
  // Shows the stored range, page and position on the Qt bar.
  void SyncBarWidget(TVXScrollBarKind bar);
  void BarAction(TVXScrollBarKind bar, int action);
  void BarReleased(TVXScrollBarKind bar);
  void BarEndScroll(TVXScrollBarKind bar);
  // The client area in widget coordinates.
  QRect ClientRect() const { return QRect(fBorder, fBorder, fClientWidth, fClientHeight); }
  QPoint ClientOffset() const { return QPoint(fBorder, fBorder); }
  void PaintFrame(QPainter& p);
  // Hands a mouse event to the view through deliver; while a pen monitor
  // listens, the mouse's own events (not those Qt makes of a pen's) are
  // recorded as its samples.
  template <typename F>
  void DeliverMouse(const QMouseEvent& e, F&& deliver);

  std::unique_ptr<TVXBitmap> fSurface;
  int fClientWidth = 0, fClientHeight = 0;
  int fBorder = 0;
  QRegion fPendingPaint;  // widget coordinates
  bool fInPaint = false;
  bool fCapture = false;
  TBar fHorz, fVert;
  std::map<int, int> fTimers;  // the view's timer id -> Qt's timer id
  std::map<uint32_t, tagPOINTER_PEN_INFO> fPens;  // the last record of each pen pointer
  TVXPenMonitorTap fPenTap;
  QRegion fPenDamage;  // widget coordinates: damaged by pen updates, not yet painted
  static constexpr int64_t kPenMouseQuietUs = 333'000;
  int64_t fLastPenUs = INT64_MIN / 2;  // the last pen update while a monitor listens
  // Wheel movement short of a whole notch (120), vertical and horizontal:
  // high-resolution wheels and touchpads report fractions.
  int fWheelRest[2] = {0, 0};
};

}  // namespace vexilo
