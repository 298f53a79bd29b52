// The pointer pad. Memory still allocated at exit is reported by
// LeakSanitizer in the debug build.
#include <QApplication>

#include "app/main_form.h"
#include "app/pad_diagnostics.h"

#if defined(__SANITIZE_ADDRESS__)
// The exit report lists our own leaks: memory that system libraries keep for
// the life of the process (the session bus connection, the font cache) is
// not reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char* argv[]) {
  // A desktop scale of 125 % or 150 % is used as it is, not rounded to 1 or 2:
  // the canvas is drawn in device pixels, and the panel at the true scale.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  QApplication app(argc, argv);
  // Skipped paints and timer ticks are reported on standard error.
  vexilo::InstallPadDiagnostics();
  // The application's title; the main window itself is what the task bar shows.
  QApplication::setApplicationName(QStringLiteral("VexiloView Toolbar Demo"));
  // The desktop entry the windows belong to (the Wayland app id, and on X11
  // the hint beside the window class, which is the program's name).
  QGuiApplication::setDesktopFileName(QStringLiteral("vexilo-pad"));
  vexilo::TMainForm form;
  form.show();
  // --monitor: the Pen Monitor is open from the start (F12 toggles it).
  if (QCoreApplication::arguments().contains(QStringLiteral("--monitor"))) form.ShowPenMonitor(true);
  return app.exec();
}
