// The pointer pad. Memory still allocated at exit is reported by
// LeakSanitizer in the debug build.
#include <QApplication>

#include "app/main_form.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The application's title; the main window itself is what the task bar shows.
  QApplication::setApplicationName(QStringLiteral("VexiloView Toolbar Demo"));
  vexilo::TMainForm form;
  form.show();
  return app.exec();
}
