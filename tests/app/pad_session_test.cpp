// A pen session on the pad, recorded and replayed. The pen's tablet events
// go through Qt's own delivery (the window system interface), as a tablet's
// would: strokes with pressure and tilt, the barrel button erasing, an undo,
// a paint option, a resize. The recording, replayed headless by the replay
// program, gives the canvas the pad showed, pixel for pixel; the pad playing
// it back in its window paints it again. Ctrl+S saves that canvas as PNG.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QMessageBox>
#include <QPointingDevice>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "session/vx_session_file.h"
#include "session/vx_session_replay.h"
#include "tests/image/scratch_folder.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

// The canvas as an image: colour and alpha of every pixel (erasing leaves
// transparent pixels, which the view shows over its black background).
QImage CanvasImage(const TVXBitmap& b) {
  QImage img(b.Width(), b.Height(), QImage::Format_ARGB32);
  const TVXBitmap* alpha = b.AlphaChannelChecked();
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* s = b.ScanLine(y);
    const uint8_t* a = alpha ? alpha->ScanLine(y) : nullptr;
    for (int x = 0; x < b.Width(); ++x, s += 3) img.setPixel(x, y, qRgba(s[2], s[1], s[0], a ? a[x] : 255));
  }
  return img;
}

// Both images the same size and the same colours everywhere.
::testing::AssertionResult SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.width() << "x" << a.height() << " against " << b.width() << "x"
                                         << b.height();
  const QImage ca = a.convertToFormat(QImage::Format_ARGB32), cb = b.convertToFormat(QImage::Format_ARGB32);
  int differ = 0;
  for (int y = 0; y < ca.height(); ++y)
    for (int x = 0; x < ca.width(); ++x) differ += ca.pixel(x, y) != cb.pixel(x, y);
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ";
}

int RunReplayProgram(const std::string& args, std::string& output) {
  // No display and no Qt platform: the replay needs neither.
  const std::string cmd =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(VEXILO_REPLAY_PROGRAM) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  std::array<char, 512> buf;
  output.clear();
  while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) output.append(buf.data(), n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Flush() {
  QWindowSystemInterface::flushWindowSystemEvents();
  QApplication::processEvents();
}

std::unique_ptr<QPointingDevice> MakeStylus(qint64 id) {
  constexpr auto caps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                        QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt |
                        QInputDevice::Capability::Rotation;
  auto d = std::make_unique<QPointingDevice>(QStringLiteral("session stylus"), id, QInputDevice::DeviceType::Stylus,
                                             QPointingDevice::PointerType::Pen, caps, 1, 3, QString(),
                                             QPointingDeviceUniqueId::fromNumericId(id));
  QWindowSystemInterface::registerInputDevice(d.get());
  return d;
}

// The pen session, on a pad recording it.
class TPenSession {
 public:
  TPenSession(TMainForm& form, const QPointingDevice* stylus) : fForm(form), fStylus(stylus) {}

  void Run() {
    fForm.show();
    Flush();
    fWindow = fForm.windowHandle();
    ASSERT_NE(fWindow, nullptr);
    fForm.activateWindow();
    QApplication::setActiveWindow(&fForm);
    fForm.VexiloView1Window->setFocus();
    Flush();
    QWindowSystemInterfacePrivate::TabletEvent::setPlatformSynthesizesMouse(false);

    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(fWindow, fStylus, true);
    Flush();
    // Pressure and tilt along two strokes.
    Stroke(Qt::LeftButton, {{60, 100}, {140, 120}, {220, 110}, {330, 160}, {420, 150}}, 0.3, 0.15, 40, -20);
    Stroke(Qt::LeftButton, {{80, 300}, {200, 250}, {320, 330}, {440, 280}}, 0.9, -0.2, -30, 50);
    // The barrel button held while touching erases across both.
    Stroke(Qt::LeftButton | Qt::MiddleButton, {{200, 60}, {205, 180}, {210, 340}}, 0.8, 0, 0, 0);
    // A third stroke, taken back with Ctrl+Z.
    Stroke(Qt::LeftButton, {{100, 420}, {300, 440}, {500, 420}}, 1.0, 0, 10, 10);
    Key(Qt::Key_Z, Qt::ControlModifier);
    // A paint option: pressure now sets the size too.
    fForm.chkSizeEffect->click();
    Flush();
    Stroke(Qt::LeftButton, {{120, 500}, {260, 520}, {380, 470}}, 0.2, 0.35, -60, 0);
    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(fWindow, fStylus, false);
    Flush();
    // The window made smaller: the canvas keeps its centre.
    fForm.resize(fForm.width() - 90, fForm.height() - 140);
    Flush();
    Flush();
    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(fWindow, fStylus, true);
    Flush();
    Stroke(Qt::LeftButton, {{30, 30}, {300, 260}}, 0.7, 0, 5, 5);
    QWindowSystemInterface::handleTabletEnterLeaveProximityEvent(fWindow, fStylus, false);
    Flush();
  }

 private:
  // Hover in, touch down, move with rising pressure, lift; the compatible
  // mouse events Qt makes of the pen follow each.
  void Stroke(Qt::MouseButtons touch, std::vector<QPoint> points, qreal pressure, qreal step, int xTilt, int yTilt) {
    Tablet(points.front(), Qt::NoButton, 0, xTilt, yTilt);
    for (const QPoint& p : points) {
      Tablet(p, touch, pressure, xTilt, yTilt);
      pressure = std::clamp(pressure + step, 0.05, 1.0);
    }
    Tablet(points.back(), Qt::NoButton, 0, xTilt, yTilt);
  }
  void Tablet(QPoint at, Qt::MouseButtons buttons, qreal pressure, int xTilt, int yTilt) {
    const QPoint inWindow = fForm.VexiloView1Window->mapTo(&fForm, at);
    QWindowSystemInterface::handleTabletEvent(fWindow, fStylus, QPointF(inWindow), fWindow->mapToGlobal(QPointF(inWindow)),
                                              buttons, pressure, xTilt, yTilt, 0, 0, 0);
    Flush();
  }
  void Key(int key, Qt::KeyboardModifiers mods) {
    QWindowSystemInterface::handleKeyEvent(fWindow, QEvent::KeyPress, key, mods);
    Flush();
    QWindowSystemInterface::handleKeyEvent(fWindow, QEvent::KeyRelease, key, mods);
    Flush();
  }

  TMainForm& fForm;
  const QPointingDevice* fStylus;
  QWindow* fWindow = nullptr;
};

TEST(PadSession, RecordedPenSessionReplaysToTheCanvasThePadShowed) {
  const test::ScratchFolder dir("vx_pad_session_test");
  const std::string session = dir / "pen.vxs";
  const auto stylus = MakeStylus(9401);
  QImage shown;
  {
    TMainForm form;
    form.StartRecording(QString::fromStdString(session));
    TPenSession(form, stylus.get()).Run();
    shown = CanvasImage(*form.VexiloView1->VXBitmap());
    form.FinishRecording();
  }
  const std::vector<TVXSessionEvent> events = ReadSessionFile(session);
  int pens = 0, sizes = 0, keys = 0, options = 0;
  for (const TVXSessionEvent& e : events) {
    pens += e.Kind == vxsePen;
    sizes += e.Kind == vxseSize;
    keys += e.Kind == vxseKeyDown;
    options += e.Kind == vxseOptions;
  }
  EXPECT_GT(pens, 30);
  EXPECT_GE(sizes, 2);
  EXPECT_GE(keys, 1);
  EXPECT_EQ(options, 2);  // the start, and the click

  // Strokes on the canvas, and the barrel's band erased to transparent.
  int red = 0, clear = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      red += qRed(shown.pixel(x, y)) > 100 && qGreen(shown.pixel(x, y)) < 60 && qAlpha(shown.pixel(x, y)) == 255;
      clear += qAlpha(shown.pixel(x, y)) == 0;
    }
  EXPECT_GT(red, 5000);
  EXPECT_GT(clear, 1000);

  // Headless, by the replay program: the PNG has the pad's canvas, every time.
  std::string out;
  ASSERT_EQ(RunReplayProgram(session + " --out " + dir / "a.png", out), 0) << out;
  EXPECT_TRUE(SamePixels(QImage(QString::fromStdString(dir / "a.png")), shown));
  ASSERT_EQ(RunReplayProgram(session + " --out " + dir / "b.png", out), 0) << out;
  EXPECT_TRUE(SamePixels(QImage(QString::fromStdString(dir / "b.png")), shown));

  // The recording carries every part: without the undo, or without the
  // barrel button, the canvas is another.
  std::vector<TVXSessionEvent> noUndo, noBarrel = events;
  for (const TVXSessionEvent& e : events)
    if (e.Kind != vxseKeyDown) noUndo.push_back(e);
  for (TVXSessionEvent& e : noBarrel) e.Flags &= uint16_t(~POINTER_MESSAGE_FLAG_SECONDBUTTON);
  for (const auto* changed : {&noUndo, &noBarrel}) {
    TVXSessionReplay replay;
    replay.Run(*changed);
    EXPECT_FALSE(SamePixels(CanvasImage(replay.Canvas()), shown)) << (changed == &noUndo ? "undo" : "barrel");
  }

  // In the window, at the original pace.
  TMainForm again;
  bool done = false;
  again.OnReplayFinished = [&] { done = true; };
  again.StartReplay(events);
  again.show();
  QElapsedTimer waited;
  waited.start();
  while (!done && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(done);
  EXPECT_GE(waited.elapsed(), qint64(events.back().Time));
  EXPECT_TRUE(SamePixels(CanvasImage(*again.VexiloView1->VXBitmap()), shown));
  EXPECT_TRUE(again.chkSizeEffect->isChecked());
  EXPECT_TRUE(again.Panel1->isEnabled());
}

TEST(PadSession, CtrlSSavesTheCanvasAndAFailedWriteSaysWhy) {
  // The file dialog keeps the folders it visited in the test's own settings.
  QStandardPaths::setTestModeEnabled(true);
  const test::ScratchFolder dir("vx_pad_save_test");
  TMainForm form;
  form.show();
  Flush();
  QWindow* window = form.windowHandle();
  ASSERT_NE(window, nullptr);
  // A red line to save.
  for (int x = 100; x <= 300; x += 20) {
    const QPoint at = form.VexiloView1Window->mapTo(&form, QPoint(x, 200));
    QWindowSystemInterface::handleMouseEvent(window, QPointF(at), window->mapToGlobal(QPointF(at)),
                                             Qt::LeftButton, Qt::LeftButton,
                                             x == 100 ? QEvent::MouseButtonPress : QEvent::MouseMove);
    Flush();
  }
  QWindowSystemInterface::handleMouseEvent(window, QPointF(300, 200), window->mapToGlobal(QPointF(300, 200)),
                                           Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  Flush();
  const QImage canvas = CanvasImage(*form.VexiloView1->VXBitmap());

  // Ctrl+S with the file dialog answered; the text of a message box that
  // follows, read and closed.
  auto ctrlS = [&](const QString& answer) {
    QString boxText;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* d = qobject_cast<QFileDialog*>(modal)) {
        d->selectFile(answer);
        static_cast<QDialog*>(d)->accept();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxText = box->text();
        box->accept();
      }
    });
    poll.start(20);
    QApplication::setActiveWindow(&form);
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    Flush();
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    Flush();
    return boxText;
  };
  // A name without its suffix gets ".png".
  EXPECT_EQ(ctrlS(QString::fromStdString(dir / "drawing")), QString());
  const QImage saved(QString::fromStdString(dir / "drawing.png"));
  ASSERT_FALSE(saved.isNull());
  EXPECT_TRUE(SamePixels(saved, canvas));

  // A folder no file can be made in (its listing holds folders only, which
  // the dialog shows without reading them): a message box says why.
  const QString boxText = ctrlS(QStringLiteral("/sys/vx-drawing.png"));
  const QStringList parts = boxText.split(QStringLiteral("\n\n"));
  ASSERT_EQ(parts.size(), 2) << boxText.toStdString();
  EXPECT_TRUE(parts[0].startsWith(QStringLiteral("The canvas could not be saved to\n/sys/"))) << boxText.toStdString();
  EXPECT_GE(parts[1].size(), 5) << "and why: " << boxText.toStdString();
  EXPECT_TRUE(SamePixels(CanvasImage(*form.VexiloView1->VXBitmap()), canvas));

  // A failed write replaces nothing: the file saved before is whole.
  std::filesystem::create_directories(dir / "adir.png");
  EXPECT_FALSE(form.SaveCanvasTo(QString::fromStdString(dir / "adir.png")).isEmpty());
  std::ofstream(dir / "keep.png") << "old";
  EXPECT_TRUE(form.SaveCanvasTo(QString::fromStdString(dir / "keep.png")).isEmpty());
  EXPECT_TRUE(SamePixels(QImage(QString::fromStdString(dir / "keep.png")), canvas));
}

}  // namespace
}  // namespace vexilo
