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

TEST(GlobalSettings, KeyboardShortcutsKeepTheStoredEncoding) {
  TVXGlobalSettings s;
  // The stored values programs already keep: Ctrl+Z and Ctrl+Y.
  EXPECT_EQ(s.GetKeyboardShortcuts(vxksUndo), 16474);
  EXPECT_EQ(s.GetKeyboardShortcuts(vxksRedo), 16473);
  EXPECT_EQ(s.GetKeyboardShortcuts(vxksRedoAlt), scCtrl | scShift | 'Z');
  struct Case {
    uint16_t key;
    TShiftState shift;
    TShortCut expected;
  } cases[] = {
      {'Z', TShiftState{ssCtrl}, 16474},
      {'Z', TShiftState{ssCtrl, ssShift}, scCtrl | scShift | 'Z'},
      {0xBB, TShiftState{ssCtrl, ssAlt}, scCtrl | scAlt | 0xBB},
      {'0', TShiftState{ssCtrl, ssLeft}, scCtrl | '0'},  // mouse buttons are no modifiers
      {0, TShiftState{ssCtrl}, scNone},
      {0x1FF, TShiftState{}, scNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCutOf(c.key, c.shift), c.expected) << c.key;

  s.SetKeyboardShortcuts(vxksZoomIn, scCtrl | 'I');
  EXPECT_EQ(s.GetKeyboardShortcuts(vxksZoomIn), scCtrl | 'I');
  // Outside the table: nothing stored, nothing read.
  s.SetKeyboardShortcuts(static_cast<TVXKeyboardShortcut>(200), scCtrl | 'Q');
  EXPECT_EQ(s.GetKeyboardShortcuts(static_cast<TVXKeyboardShortcut>(200)), scNone);
}

}  // namespace
}  // namespace vexilo
