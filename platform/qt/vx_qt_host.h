// TVXQtHostWidget: the Qt window of a view. It keeps the window surface the
// view paints into and shows it without a copy, turns Qt's events into the
// view's handlers (IVXHostClient), and answers the view's questions about
// the window (TVXHost): cursors, capture, timers, posted messages, key state,
// scroll bars and system metrics.
//
// The client area is the widget minus its frame and its visible scroll bars,
// which sit inside the frame at the right and bottom edges as native ones do.
//
// The view works in device pixels: at any scale factor one pixel of the
// surface is one pixel of the screen. Its client size, mouse and pen
// positions, screen and cursor positions, invalidated rectangles, the frame
// width and the scroll bar metrics it reads are all device pixels; the scroll
// bars themselves are Qt widgets laid out in Qt's logical pixels. Device
// positions are counted on the pixel grid of the top-level window, where Qt
// paints every widget.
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
class QSinglePointEvent;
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
  // The frame width in device pixels, as the view asked for it.
  int BorderWidth() const { return fBorder; }
  bool GetPointerPenInfo(uint32_t pointerId, tagPOINTER_PEN_INFO& info) const override;

  // The scale of device pixels to Qt's logical pixels the layout was made for.
  qreal DevicePixelRatio() const { return fDpr; }
  // The client pixel (device pixels) under a point of the widget in logical
  // coordinates, as mouse and pen events give it.
  TPoint ClientPixelAt(const QPointF& local) const;
  // The same point in the screen's device pixels (ClientOrigin plus its
  // client position, with the fraction kept).
  QPointF ScreenPositionAt(const QPointF& local) const;
  // The widget point (logical) at the centre of a client pixel: the inverse
  // of ClientPixelAt.
  QPointF LocalPositionOf(TPoint client) const;
  // A position in the top-level window as a widget position, to the
  // fraction; local (Qt's own, rounded) when the two do not agree.
  QPointF WindowToLocal(const QPointF& inWindow, const QPointF& local) const;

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
  void moveEvent(QMoveEvent* e) override;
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

  // Where the client area and the bars go for a set of visible bars: the
  // client in device pixels of the top-level window, the bars in logical
  // widget coordinates.
  struct TLayout {
    QRect client;
    QRect vertBar, horzBar;
  };
  TLayout ComputeLayout(bool vertBar, bool horzBar) const;
  // Places the bars, resizes the surface to the client area and tells the
  // view when the client size changed.
  void LayoutClient();
  // Lays out again when the scale or the place in the window changed since
  // the last layout (a parent moved, the window went to another screen).
  void RelayoutIfStale();
  // The frame in whole logical pixels (covering its device pixels).
  int BorderLogical() const;
  void SetBarVisible(TVXScrollBarKind bar, bool show);
  // Shows the stored range, page and position on the Qt bar.
  void SyncBarWidget(TVXScrollBarKind bar);
  void BarAction(TVXScrollBarKind bar, int action);
  void BarReleased(TVXScrollBarKind bar);
  void BarEndScroll(TVXScrollBarKind bar);
  // The widget's place in its top-level window (logical).
  QPoint WindowOffset() const;
  // The top-level window's origin on the screen, logical and in device pixels.
  QPointF WindowGlobalOrigin() const;
  QPoint WindowScreenOrigin() const;
  // Device pixels of the top-level window -> the widget's logical pixels that
  // cover them (for update requests).
  QRect LogicalRectOf(const QRect& device) const;
  // A mouse event's widget position, to the fraction.
  QPointF PointerPosition(const QSinglePointEvent& e) const;
  // Remembers where the last mouse or pen event was: Qt's global position
  // (logical) and the device pixel of the screen.
  void NotePointer(const QPointF& global, TPoint screen);
  // Notes a mouse event's place; returns its client pixel.
  TPoint NoteMouse(const QSinglePointEvent& e);
  void PaintFrame(QPainter& p, const QRect& widgetDevice);
  // Hands a mouse event to the view through deliver; while a pen monitor
  // listens, the mouse's own events (not those Qt makes of a pen's) are
  // recorded as its samples.
  template <typename F>
  void DeliverMouse(const QMouseEvent& e, F&& deliver);

  std::unique_ptr<TVXBitmap> fSurface;
  int fClientWidth = 0, fClientHeight = 0;
  int fBorder = 0;              // device pixels
  qreal fDpr = 1;               // the scale of the last layout
  QPoint fWindowOffset;         // the widget in its top-level window at the last layout
  QRect fClientDevice;          // the client area in device pixels of the top-level window
  QPointF fLastPointerGlobal;   // logical, to the fraction
  TPoint fLastPointerScreen;    // device pixels
  bool fHaveLastPointer = false;
  QRegion fPendingPaint;  // widget coordinates (logical)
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
