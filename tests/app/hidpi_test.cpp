// The pad at the scale factor of its process. CTest runs these tests once per
// scale factor (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2): at every one the view
// works in device pixels. The canvas has the view's size in device pixels,
// each canvas pixel reaches one pixel of the window's backing store, and a
// mouse or pen event at a device position hits the canvas pixel under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QCursor>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QWindow>
#include <qpa/qplatformbackingstore.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/auto_size_label.h"
#include "app/flag_list.h"
#include "app/main_form.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "tools/vx_user_interaction.h"
#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

// The scale factor this process was started with.
qreal AskedScale() {
  bool ok = false;
  const qreal s = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && s > 0 ? s : 1.0;
}

// What the window shows, in device pixels.
QImage Shown(QWidget& window) {
  return window.backingStore()->handle()->toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb ToQRgb(TRGB c) { return qRgb(c.r, c.g, c.b); }

// A one-pixel checkerboard whose pixels also say where they are, so that a
// doubled, dropped or shifted row or column shows.
TRGB Pattern(int x, int y) {
  const bool white = ((x + y) & 1) != 0;
  TRGB c;
  c.r = uint8_t(white ? 255 - (x * 7) % 64 : (y * 5) % 64);
  c.g = uint8_t((x * 37) & 255);
  c.b = uint8_t((y * 59) & 255);
  return c;
}

// The canvas pixel each mouse press and pen touch reaches the tools at.
class THitRecorder : public TVXUserInteraction {
 public:
  THitRecorder(TVexiloView* view, std::vector<TPoint>* mouse, std::vector<TPoint>* pen)
      : TVXUserInteraction(view), fMouse(mouse), fPen(pen) {
    fEnabled = true;
  }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override { fMouse->push_back(TPoint{x, y}); }
  void Stylonote(TVXStylonoteType e, TMouseButton, TShiftState, int x, int y, int) override {
    if (e == vxpeDown) fPen->push_back(TPoint{x, y});
  }

 private:
  std::vector<TPoint>* fMouse;
  std::vector<TPoint>* fPen;
};

class HiDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    form.show();
    Flush();
    window = form.windowHandle();
    ASSERT_NE(window, nullptr);
    scale = form.devicePixelRatioF();
  }
  static void Flush() {
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
    QApplication::processEvents();  // the posted canvas resize
  }
  // The window system speaks in device pixels: a position in the window and
  // the same on the screen.
  QPointF Global(QPointF device) const { return QPointF(window->handle()->mapToGlobal(QPoint())) + device; }
  int Device(int logical) const { return int(std::lround(logical * scale)); }

  TMainForm form;
  QWindow* window = nullptr;
  qreal scale = 1;
};

TEST_F(HiDpi, TheProcessRunsAtTheScaleItAskedFor) {
  EXPECT_DOUBLE_EQ(scale, AskedScale());
  EXPECT_DOUBLE_EQ(form.VexiloView1Window->DevicePixelRatio(), AskedScale());
}

TEST_F(HiDpi, CanvasIsTheViewInDevicePixels) {
  TVexiloView& v = *form.VexiloView1;
  const struct {
    int width, height;  // the form, logical
  } sizes[] = {{TMainForm::DesignClientWidth, TMainForm::DesignClientHeight}, {777, 701}, {1003, 651}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " at " << scale);
    form.resize(size.width, size.height);
    Flush();
    // The view fills the form left of the panel, from the window's corner.
    const int w = Device(size.width - TMainForm::PanelWidth), h = Device(size.height);
    EXPECT_EQ(v.ClientWidth(), w);
    EXPECT_EQ(v.ClientHeight(), h);
    EXPECT_EQ(v.VXBitmap()->Width(), w);
    EXPECT_EQ(v.VXBitmap()->Height(), h);
    EXPECT_EQ(v.Zoom(), 100);
    EXPECT_FALSE(form.VexiloView1Window->ScrollBarVisible(SB_HORZ));
    EXPECT_FALSE(form.VexiloView1Window->ScrollBarVisible(SB_VERT));
  }
}

TEST_F(HiDpi, CheckerboardReachesTheWindowPixelForPixel) {
  TVexiloView& v = *form.VexiloView1;
  // No brush outline drawn over the canvas where the mouse last was.
  v.SetMouseInteractGeneral(TVXMouseInteract{});
  TVXBitmap& canvas = *v.VXBitmap();
  const int w = canvas.Width(), h = canvas.Height();
  ASSERT_EQ(w, Device(form.VexiloView1Window->width()));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) canvas.SetPixels(x, y, Pattern(x, y));
  v.Update();
  form.repaint();
  Flush();

  const QImage shown = Shown(form);
  ASSERT_GE(shown.width(), w);
  ASSERT_GE(shown.height(), h);
  int wrong = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (shown.pixel(x, y) != ToQRgb(Pattern(x, y)) && ++wrong <= 5)
        ADD_FAILURE() << "device pixel " << x << ", " << y << " shows " << std::hex << shown.pixel(x, y)
                      << ", the canvas has " << ToQRgb(Pattern(x, y));
    }
  }
  EXPECT_EQ(wrong, 0);
  // The panel begins where the canvas ends.
  EXPECT_NE(shown.pixel(w, h / 2), ToQRgb(Pattern(w, h / 2)));
}

TEST_F(HiDpi, MouseAndPenHitTheCanvasPixelUnderThem) {
  std::vector<TPoint> mouse, pen;
  form.VexiloView1->UserInteractions()->Add(std::make_unique<THitRecorder>(form.VexiloView1.get(), &mouse, &pen));
  const auto stylus = std::make_unique<QPointingDevice>(
      QStringLiteral("hidpi stylus"), 9301, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3, QString(),
      QPointingDeviceUniqueId::fromNumericId(9301));
  QWindowSystemInterface::registerInputDevice(stylus.get());
  QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);

  const int w = form.VexiloView1->ClientWidth(), h = form.VexiloView1->ClientHeight();
  // Device positions: corners, odd pixels (between two logical ones at a
  // fractional scale), and a pen between pixel centres.
  // (Qt gives a press to the widget under the point rounded to whole logical
  // pixels: the view's last device column and row can go to its neighbours.)
  const QPointF at[] = {{0, 0},       {1, 1},         {3, 2},         {333, 217},      {w - 2.0, h - 2.0},
                        {w - 3.0, 5}, {0.75, 0.25},   {100.4, 250.9}, {255.5, 511.5},  {w - 2.5, h - 2.25}};
  for (const QPointF& d : at) {
    SCOPED_TRACE(testing::Message() << "device " << d.x() << ", " << d.y() << " at scale " << scale);
    const TPoint want{int(std::floor(d.x())), int(std::floor(d.y()))};
    mouse.clear();
    QWindowSystemInterface::handleMouseEvent(window, d, Global(d), Qt::LeftButton, Qt::LeftButton,
                                             QEvent::MouseButtonPress);
    Flush();
    QWindowSystemInterface::handleMouseEvent(window, d, Global(d), Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
    Flush();
    ASSERT_EQ(mouse.size(), 1u);
    EXPECT_EQ(mouse[0], want) << "mouse";

    pen.clear();
    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, stylus.get(), true);
    QWindowSystemInterface::handleTabletEvent(window, stylus.get(), d, Global(d), Qt::LeftButton, 0.5, 0, 0, 0, 0, 0);
    Flush();
    QWindowSystemInterface::handleTabletEvent(window, stylus.get(), d, Global(d), Qt::NoButton, 0, 0, 0, 0, 0, 0);
    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(window, stylus.get(), false);
    Flush();
    ASSERT_EQ(pen.size(), 1u);
    EXPECT_EQ(pen[0], want) << "pen";
    // The panel reads out the pen's position in canvas pixels too.
    EXPECT_EQ(form.lblPosX->text(), QString::number(want.X));
    EXPECT_EQ(form.lblPosY->text(), QString::number(want.Y));
  }
}

// The cursor placed on a client pixel (as the clone tool keeps it on the pen)
// is read back there. Qt moves the cursor to whole logical pixels only, so
// at a scale above 1 it can land on a neighbour within that logical pixel.
TEST_F(HiDpi, CursorPositionsAreDevicePixels) {
  TVXQtHostWidget& host = *form.VexiloView1Window;
  const TPoint o = host.ClientOrigin();
  // Put back afterwards: a cursor left over a view gets a brush outline drawn.
  struct TRestore {
    QPoint was = QCursor::pos();
    ~TRestore() { QCursor::setPos(was); }
  } restore;
  for (const TPoint at : {TPoint{0, 0}, TPoint{3, 2}, TPoint{333, 217}, TPoint{host.ClientWidth() - 3, 7}}) {
    SCOPED_TRACE(testing::Message() << at.X << ", " << at.Y << " at scale " << scale);
    host.SetCursorPos(TPoint{o.X + at.X, o.Y + at.Y});
    Flush();
    const TPoint c = host.GetCursorPos();
    const int slack = int(std::ceil(scale)) - 1;
    EXPECT_LE(std::abs(c.X - o.X - at.X), slack);
    EXPECT_LE(std::abs(c.Y - o.Y - at.Y), slack);
    EXPECT_EQ(host.ClientPixelAt(host.LocalPositionOf(at)), at);
  }
}

// A view with a frame and both scroll bars, placed at an odd logical spot of
// its window: every canvas pixel in the client area shows once, pixel for
// pixel, exactly where a pointer hits it; the bars and the frame take the
// device pixels the view was told they take.
TEST(HiDpiHost, FramedViewWithScrollBarsShowsEachPixelOnceWhereItIsHit) {
  QWidget top;
  top.resize(420, 330);
  auto* host = new TVXQtHostWidget(&top);  // a Qt child of top
  host->setGeometry(3, 5, 301, 227);
  TVexiloView view;
  view.SetBorderStyle(bsSingle);
  view.SetCtl3D(true);
  view.AttachHost(host);
  top.show();
  QApplication::processEvents();
  const qreal s = host->DevicePixelRatio();
  ASSERT_DOUBLE_EQ(s, AskedScale());

  // A small image first: no bars.
  view.VXBitmap()->Allocate(20, 20, vx24RGB);
  view.Update();
  QApplication::processEvents();
  ASSERT_FALSE(host->ScrollBarVisible(SB_VERT));
  const int plainWidth = view.ClientWidth(), plainHeight = view.ClientHeight();
  const QRect widget = QTransform::fromScale(s, s).mapRect(host->geometry());
  EXPECT_EQ(view.Width(), widget.width());
  EXPECT_EQ(plainWidth, widget.width() - 2 * host->BorderWidth());

  // Larger than the client at zoom 100: both bars; each takes what the view
  // was told it takes.
  TVXBitmap& image = *view.VXBitmap();
  image.Allocate(900, 700, vx24RGB);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 900; ++x) image.SetPixels(x, y, Pattern(x, y));
  view.SetZoom(100);
  view.Update();
  QApplication::processEvents();
  ASSERT_TRUE(host->ScrollBarVisible(SB_VERT));
  ASSERT_TRUE(host->ScrollBarVisible(SB_HORZ));
  EXPECT_EQ(plainWidth - view.ClientWidth(), host->GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(plainHeight - view.ClientHeight(), host->GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(view.Width(), widget.width());
  EXPECT_EQ(view.Height(), widget.height());

  top.repaint();
  QApplication::processEvents();
  const QImage shown = Shown(top);
  const TVXBitmap& surface = host->WindowSurface();
  const int cw = view.ClientWidth(), ch = view.ClientHeight();
  ASSERT_EQ(surface.Width(), cw);
  std::vector<int> seen(size_t(cw) * size_t(ch), 0);
  int wrong = 0;
  for (int y = widget.top(); y <= widget.bottom(); ++y) {
    for (int x = widget.left(); x <= widget.right(); ++x) {
      // The client pixel a pointer at this device pixel's centre hits.
      const TPoint c = host->ClientPixelAt(QPointF(x + 0.5, y + 0.5) / s - QPointF(host->pos()));
      if (c.X < 0 || c.Y < 0 || c.X >= cw || c.Y >= ch) continue;
      ++seen[size_t(c.Y) * size_t(cw) + size_t(c.X)];
      const TRGB want = surface.Pixels(c.X, c.Y);
      if (shown.pixel(x, y) != ToQRgb(want) && ++wrong <= 5)
        ADD_FAILURE() << "device pixel " << x << ", " << y << " (client " << c.X << ", " << c.Y << ") shows "
                      << std::hex << shown.pixel(x, y) << ", the surface has " << ToQRgb(want);
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), qsizetype(seen.size())) << "each client pixel once";
  // The view shows the image one to one: its top-left pixel is the image's.
  EXPECT_EQ(surface.Pixels(0, 0), Pattern(view.ViewX(), view.ViewY()));
  view.AttachHost(nullptr);
}

// The framed panel controls keep their frames whole: along every side, the
// outer device pixels Qt gives a logical pixel hold frame, never only the
// panel's colour showing through.
TEST_F(HiDpi, PanelFramesAreWhole) {
  form.repaint();
  Flush();
  const QImage shown = Shown(form);
  const QRgb panel = form.Panel1->palette().color(QPalette::Window).rgb();
  const int band = int(std::ceil(scale));  // the device pixels of the outermost logical one
  for (QWidget* framed : {static_cast<QWidget*>(form.cbxFlags), static_cast<QWidget*>(form.memLog)}) {
    SCOPED_TRACE(framed->objectName().toStdString());
    // The device pixels Qt gives the widget.
    const QRect r = QTransform::fromScale(scale, scale).mapRect(QRect(framed->mapTo(&form, QPoint()), framed->size()));
    int gaps = 0;
    // Is there frame within the band at (x, y), stepping inwards by (dx, dy)?
    auto edge = [&](int x, int y, int dx, int dy, const char* side) {
      for (int i = 0; i < band; ++i)
        if (shown.pixel(x + i * dx, y + i * dy) != panel) return;
      if (++gaps <= 5) ADD_FAILURE() << side << " edge open at " << x << ", " << y;
    };
    // The corners may be rounded off by the style.
    for (int x = r.left() + 2; x <= r.right() - 2; ++x) {
      edge(x, r.top(), 0, 1, "top");
      edge(x, r.bottom(), 0, -1, "bottom");
    }
    for (int y = r.top() + 2; y <= r.bottom() - 2; ++y) {
      edge(r.left(), y, 1, 0, "left");
      edge(r.right(), y, -1, 0, "right");
    }
    EXPECT_EQ(gaps, 0);
  }
}

}  // namespace
}  // namespace vexilo
