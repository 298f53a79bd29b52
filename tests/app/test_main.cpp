// The widget tests need one QApplication for the whole run. They run on Qt's
// offscreen platform (CTest sets it; test discovery and direct runs get it
// here), so no display is needed.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  // As the pad: fractional scale factors (QT_SCALE_FACTOR) are kept as they are.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
