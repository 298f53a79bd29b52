// The pen device count of the settings asks the query the host installed and
// turns every failure into "no devices".
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/vx_settings.h"

namespace vexilo {
namespace {

TEST(GlobalSettings, PointerDeviceCountAsksTheInstalledQuery) {
  TVXGlobalSettings s;
  EXPECT_EQ(s.PointerDeviceCount(), 0);  // headless: nobody to ask
  int devices = 2;
  s.SetPointerDeviceQuery([&] { return devices; });
  EXPECT_EQ(s.PointerDeviceCount(), 2);
  devices = 0;  // asked each time: a tablet unplugged is gone
  EXPECT_EQ(s.PointerDeviceCount(), 0);
  devices = -1;
  EXPECT_EQ(s.PointerDeviceCount(), 0);
  s.SetPointerDeviceQuery([]() -> int { throw std::runtime_error("no input system"); });
  EXPECT_EQ(s.PointerDeviceCount(), 0);
}

}  // namespace
}  // namespace vexilo
