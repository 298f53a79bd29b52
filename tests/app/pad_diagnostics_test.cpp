// The pad prints the paints it had to skip on standard error.
#include <gtest/gtest.h>

#include <QApplication>

#include <stdexcept>
#include <string>
#include <utility>

#include "app/pad_diagnostics.h"
#include "base/vx_diagnostics.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

TEST(PadDiagnostics, ASkippedPaintIsPrintedOnStandardError) {
  // The hook already in place is taken out and kept, so the pad's own hook can be installed now
  // and the old one restored at the end.
  TVXDiagnosticsHook previous = VXSetDiagnosticsHook(nullptr);
  InstallPadDiagnostics();
  TVXQtHostWidget host;
  host.resize(40, 30);
  TVexiloView view;
  view.SetBorderStyle(bsNone);
  view.AttachHost(&host);
  // Every paint throws, so the pad's diagnostics must report the paint as skipped.
  view.OnPaint = [](TVXView*) { throw std::runtime_error("no memory for the overlay"); };
  host.show();
  // The paint from showing the host runs here, before capture starts.
  QApplication::processEvents();

  ::testing::internal::CaptureStderr();
  view.Update();
  host.repaint();
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find(PadDiagnosticsLine("TVexiloView::Paint", "no memory for the overlay") + "\n"),
            std::string::npos)
      << printed;
  // Pins the exact wording: the pad's prefix, the method, and the error's message.
  EXPECT_EQ(PadDiagnosticsLine("TVexiloView::Paint", "no memory for the overlay"),
            "vexilo_pad: TVexiloView::Paint failed and was skipped: no memory for the overlay");

  // The throwing handler goes before the previous hook returns, so later paints neither throw nor
  // reach this host.
  view.OnPaint = nullptr;
  view.AttachHost(nullptr);
  VXSetDiagnosticsHook(std::move(previous));
}

}  // namespace
}  // namespace vexilo
