// The view in the Qt host: real scroll bars that take client area and move
// the view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

TEST(QtHostView, LargeImageBringsScrollBarsThatScrollTheView) {
  TVXQtHostWidget host;
  host.resize(200, 100);
  TVexiloView view;
  view.SetBorderStyle(bsNone);
  view.AttachHost(&host);
  host.show();
  QApplication::processEvents();
  const int ext = host.GetSystemMetrics(SM_CXVSCROLL);

  // An image larger than the window at zoom 100: both bars appear.
  view.VXBitmap()->Allocate(400, 300, vx24RGB);
  view.Update();
  QApplication::processEvents();
  ASSERT_TRUE(host.ScrollBarVisible(SB_HORZ));
  ASSERT_TRUE(host.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(view.ClientWidth(), 200 - ext);
  EXPECT_EQ(view.ClientHeight(), 100 - ext);
  EXPECT_EQ(view.Width(), 200) << "the bars are part of the control";
  EXPECT_EQ(view.Height(), 100);
  EXPECT_EQ(host.WindowSurface().Width(), 200 - ext);

  // A page to the right moves the view and the thumb with it.
  QScrollBar* bar = host.ScrollBarWidget(SB_HORZ);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(view.ViewX(), 0);
  EXPECT_EQ(bar->value(), host.GetScrollInfo(SB_HORZ).nPos);
  EXPECT_GT(bar->value(), 0);

  // Back to a small image: the bars go and the client area returns.
  view.VXBitmap()->Allocate(50, 50, vx24RGB);
  view.Update();
  QApplication::processEvents();
  EXPECT_FALSE(host.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(host.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(view.ClientWidth(), 200);
  EXPECT_EQ(view.ClientHeight(), 100);
  view.AttachHost(nullptr);
}

}  // namespace
}  // namespace vexilo
