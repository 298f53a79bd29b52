// The pad squeezed until its view has no width, then restored: the canvas
// must come back at the view's full size with every pixel of the drawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "app/main_form.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

TEST(MainFormSqueeze, RestoredWindowGetsTheWholeCanvasBack) {
  TMainForm form;
  form.show();
  QApplication::processEvents();
  TVexiloView& v = *form.VexiloView1;
  TVXBitmap& canvas = *v.VXBitmap();
  TVXQtHostWidget& window = *form.VexiloView1Window;
  ASSERT_EQ(canvas.Width(), 616);
  ASSERT_EQ(canvas.Height(), 832);

  // A drawing that reaches every edge: a cut border would lose a marker.
  struct Marker {
    int x, y;
    TRGB c;
  };
  const Marker markers[] = {
      {0, 0, {10, 20, 30}},     {615, 0, {40, 50, 60}},   {0, 831, {70, 80, 90}},
      {615, 831, {100, 110, 120}}, {6, 416, {130, 140, 150}}, {609, 7, {160, 170, 180}},
      {308, 416, {190, 200, 210}},
  };
  for (const Marker& m : markers) canvas.SetPixels(m.x, m.y, m.c);
  v.Update();
  QApplication::processEvents();

  // As narrow as the window goes (the whole side panel): the view has no
  // width left.
  form.resize(TMainForm::PanelWidth - 61, 832);
  QApplication::processEvents();
  EXPECT_EQ(window.width(), 0);
  EXPECT_EQ(v.ClientWidth(), 0);
  EXPECT_EQ(canvas.Width(), 616) << "a view of no width keeps its canvas";

  form.resize(TMainForm::DesignClientWidth, TMainForm::DesignClientHeight);
  QApplication::processEvents();
  ASSERT_EQ(window.size(), QSize(616, 832));
  EXPECT_FALSE(window.ScrollBarVisible(SB_HORZ));
  EXPECT_FALSE(window.ScrollBarVisible(SB_VERT));
  EXPECT_EQ(v.ClientWidth(), 616);
  EXPECT_EQ(v.ClientHeight(), 832);
  ASSERT_EQ(canvas.Width(), 616);
  ASSERT_EQ(canvas.Height(), 832);
  EXPECT_EQ(v.Zoom(), 100);
  EXPECT_EQ(v.OffsetX(), 0);
  EXPECT_EQ(v.OffsetY(), 0);

  // The canvas kept its pixels, and the whole view shows them.
  window.repaint();
  const TVXBitmap& shown = window.WindowSurface();
  ASSERT_EQ(shown.Width(), 616);
  ASSERT_EQ(shown.Height(), 832);
  for (const Marker& m : markers) {
    SCOPED_TRACE(testing::Message() << m.x << ", " << m.y);
    EXPECT_EQ(canvas.Pixels(m.x, m.y), m.c);
    EXPECT_EQ(shown.Pixels(m.x, m.y), m.c);
  }
}

// However small the window is asked to be, the side panel shows whole and
// none of its controls is drawn over another.
TEST(MainFormSqueeze, PanelControlsNeverOverlap) {
  TMainForm form;
  form.show();
  QApplication::processEvents();
  const QSize least = form.MinimumClientSize();
  const struct {
    const char* name;
    QSize asked;
  } cases[] = {
      {"both", {1, 1}},
      {"height only", {TMainForm::DesignClientWidth, 1}},
      {"width only", {1, TMainForm::DesignClientHeight}},
      {"just above the least", {least.width() + 1, least.height() + 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.resize(c.asked);
    QApplication::processEvents();
    EXPECT_EQ(form.size(), c.asked.expandedTo(least));
    EXPECT_TRUE(form.rect().contains(form.Panel1->geometry())) << "the panel is cut off";
    EXPECT_EQ(form.Panel1->width(), TMainForm::PanelWidth);
    // The log still shows a line of text.
    EXPECT_GE(form.memLog->height(), form.memLog->fontMetrics().height());
    const QList<QWidget*> controls = form.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_GT(controls.size(), 2);
    for (int i = 0; i < controls.size(); ++i) {
      const QRect a = controls[i]->geometry();
      EXPECT_TRUE(form.Panel1->rect().contains(a)) << controls[i]->objectName().toStdString();
      for (int j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(a.intersects(controls[j]->geometry()))
            << controls[i]->objectName().toStdString() << " over " << controls[j]->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace vexilo
