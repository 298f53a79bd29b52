/*
 * Checks that VXReportCurrentException hands the exception being handled to the installed
 * diagnostics hook as a (where, what) pair, and that reporting never throws, whether no hook is
 * set or the hook itself throws. TDiagnosticsRecorder swaps its own hook in and puts the previous
 * one back when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "base/vx_diagnostics.h"
#include "base/vx_exception.h"
#include "tests/base/diagnostics_recorder.h"

using namespace vexilo;

using TReports = vexilo::testing::TDiagnosticsRecorder;

TEST(Diagnostics, ReportsTheExceptionBeingHandled) {
  TReports r;
  try {
    throw EVXException("canvas lost");
  } catch (...) {
    VXReportCurrentException("Paint");
  }
  try {
    throw 42;
  } catch (...) {
    VXReportCurrentException("Tick");
  }
  // Outside a catch block, a null place becomes an empty string and the message becomes "no
  // exception".
  VXReportCurrentException(nullptr);  // outside a catch block
  ASSERT_EQ(r.seen.size(), 3u);
  EXPECT_EQ(r.seen[0], (std::pair<std::string, std::string>{"Paint", "canvas lost"}));
  EXPECT_EQ(r.seen[1], (std::pair<std::string, std::string>{"Tick", "an exception of unknown type"}));
  EXPECT_EQ(r.seen[2], (std::pair<std::string, std::string>{"", "no exception"}));
}

TEST(Diagnostics, WithoutAHookOrWithAFailingOneNothingEscapes) {
  // The hook is global, so the old one is kept here and put back at the end.
  TVXDiagnosticsHook saved = VXSetDiagnosticsHook(nullptr);
  try {
    throw std::runtime_error("unheard");
  } catch (...) {
    EXPECT_NO_THROW(VXReportCurrentException("Paint"));
  }
  int calls = 0;
  // This hook is called once and throws; that exception must not leave the report.
  VXSetDiagnosticsHook([&calls](const std::string&, const std::string&) {
    ++calls;
    throw std::logic_error("hook failed");
  });
  try {
    throw std::runtime_error("heard");
  } catch (...) {
    EXPECT_NO_THROW(VXReportCurrentException("Paint"));
  }
  EXPECT_EQ(calls, 1);
  VXSetDiagnosticsHook(std::move(saved));
}
