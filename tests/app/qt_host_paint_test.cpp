// The Qt host delivers a paint request with its damaged rectangle (in client
// coordinates, outside the frame), and a view painting through it leaves the
// pixels outside that rectangle as they were.
#include <gtest/gtest.h>

#include <QApplication>

#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

TEST(QtHostPaint, DamagedRectangleReachesTheViewAndOnlyItIsRepainted) {
  TVXQtHostWidget host;
  host.resize(120, 90);
  TVexiloView view;
  view.SetBorderStyle(bsSingle);
  view.SetCtl3D(true);  // a 2-pixel frame: client (0, 0) is widget (2, 2)
  view.AttachHost(&host);
  view.VXBitmap()->Allocate(view.ClientWidth(), view.ClientHeight(), vx24RGB);
  view.VXBitmap()->Fill(double(clWhite));
  view.Update();
  host.show();
  QApplication::processEvents();
  ASSERT_EQ(host.WindowSurface().Pixels(50, 40), MakeRGB(255, 255, 255));

  TRect seen;
  // The image changes everywhere, but only a rectangle is repainted.
  view.VXBitmap()->Fill(0.0);
  int paints = 0;
  view.OnDrawCanvas = [&](TVXView*, TVXGDICanvas* c, TRect&) {
    ++paints;
    seen = c->ClipRect();
  };
  view.UpdateRect(Rect(10, 20, 30, 25));
  QApplication::processEvents();
  EXPECT_GE(paints, 1);
  EXPECT_EQ(seen, Rect(10, 20, 30, 25));
  EXPECT_EQ(host.WindowSurface().Pixels(10, 20), MakeRGB(0, 0, 0));
  EXPECT_EQ(host.WindowSurface().Pixels(29, 24), MakeRGB(0, 0, 0));
  EXPECT_EQ(host.WindowSurface().Pixels(30, 24), MakeRGB(255, 255, 255));
  EXPECT_EQ(host.WindowSurface().Pixels(9, 20), MakeRGB(255, 255, 255));
  view.AttachHost(nullptr);
}

}  // namespace
}  // namespace vexilo
