// The pointer pad. Memory still allocated at exit is reported by
// LeakSanitizer in the debug build.
#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/main_form.h"
#include "app/pad_diagnostics.h"
#include "session/vx_session_file.h"

#if defined(__SANITIZE_ADDRESS__)
// The exit report lists our own leaks: memory that system libraries keep for
// the life of the process (the session bus connection, the font cache) is
// not reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libfontconfig.so\n";
}
#endif

namespace {

// Ctrl+C or a kill from the terminal ends the pad as closing its window
// does, so that a recording gets its end line. The handler only writes a
// byte; the event loop does the rest.
int gSignalPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[0], &byte, 1);
}

void QuitOnStopSignals(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) return;
  // A Qt child of the application, which deletes it.
  auto* notifier = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read, &app).release();
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], &byte, 1);
    QApplication::quit();
  });
  struct sigaction sa = {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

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

  QCommandLineParser args;
  args.setApplicationDescription(QStringLiteral("Drawing pad and pen tester for pen tablets"));
  args.addHelpOption();
  const QCommandLineOption record(QStringLiteral("record"),
                                  QStringLiteral("Records the session (pen, mouse, keys, window sizes, the panel) into <file>."),
                                  QStringLiteral("file"));
  const QCommandLineOption replay(QStringLiteral("replay"),
                                  QStringLiteral("Plays a recorded session back in the window at its original pace."),
                                  QStringLiteral("file"));
  const QCommandLineOption monitor(QStringLiteral("monitor"), QStringLiteral("Opens the Pen Monitor at start (F12 toggles it)."));
  args.addOption(record);
  args.addOption(replay);
  args.addOption(monitor);
  args.process(app);
  if (args.isSet(record) && args.isSet(replay)) {
    std::fprintf(stderr, "vexilo-pad: --record and --replay cannot be used together\n");
    return 2;
  }

  vexilo::TMainForm form;
  try {
    if (args.isSet(replay)) {
      // Refused whole, before anything is played, when it does not read.
      const std::string name = args.value(replay).toStdString();
      try {
        form.StartReplay(vexilo::ReadSessionFile(name));
      } catch (const vexilo::EVXSessionError& e) {
        throw vexilo::EVXException(name + ": " + e.what());
      }
    }
    if (args.isSet(record)) form.StartRecording(args.value(record));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexilo-pad: %s\n", e.what());
    return 1;
  }
  QuitOnStopSignals(app);
  form.show();
  // --monitor: the Pen Monitor is open from the start (F12 toggles it).
  if (args.isSet(monitor)) form.ShowPenMonitor(true);
  const int code = app.exec();
  try {
    form.FinishRecording();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexilo-pad: %s\n", e.what());
    return code != 0 ? code : 1;
  }
  return code;
}
