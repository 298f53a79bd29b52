// The process-wide settings object. Each setting carries the default the
// library documents; a program changes them at start-up, before creating views.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/vx_resample_filter.h"
#include "base/vx_shortcuts.h"

namespace vexilo {

class TVXGlobalSettings {
 public:
  // Bitmap storage.
  int64_t DefMinFileSize = -1;  // negative: physical memory / 1.1
  bool AutoLocateOnDisk = true;
  bool AutoFragmentBitmap = true;
  std::string TempPath;  // empty: the system's temporary folder
  // The most bytes of pixels one image, with its alpha channel, may hold;
  // negative: the machine's physical memory. A larger size is refused
  // ("Invalid size") rather than promised by the kernel and failing when
  // touched. Hosts that must stay small (a fuzzer, a test) lower it.
  int64_t MaxImageSize = -1;
  // The largest single block of memory an image may take; a larger one is
  // stored in fragments or on disk instead. Negative: no limit. Hosts whose
  // address space is scarce or fragmented lower it.
  int64_t MaxMemoryBlock = -1;

  // Pixel conversions (gray = (r*R + g*G + b*B) div 100).
  int RedToGrayCoef = 21;
  int GreenToGrayCoef = 71;
  int BlueToGrayCoef = 8;
  bool UseCMYKProfile = false;

  // Resampling.
  TResampleFilter DefaultResampleFilter = rfFastLinear;
  int ImageProcMaxThreads = 4;
  int ImageProcThreadsMinSize = 65536;

  // Drawing canvas.
  bool UseGDIPlus = true;

  // Number of pen devices the window system reports, asked each time: 0
  // when no query is installed (headless) or the query fails. The window
  // system's host installs the query.
  int PointerDeviceCount() const;
  void SetPointerDeviceQuery(std::function<int()> query) { fPointerDeviceQuery = std::move(query); }

  // System metrics read once when the settings object is created: the sizes
  // of a horizontal (SM_CYHSCROLL) and vertical (SM_CXVSCROLL) scroll bar.
  // The host may overwrite them with the real sizes of its style.
  int SystemHScrollBarHeight = 17;
  int SystemVScrollBarWidth = 17;

  // The shortcut of each keyboard action of the views; scNone turns the
  // action off. An action outside the table reads scNone and is not stored.
  TShortCut GetKeyboardShortcuts(TVXKeyboardShortcut Which) const;
  void SetKeyboardShortcuts(TVXKeyboardShortcut Which, TShortCut Value);

 private:
  static_assert(VXKeyboardShortcutCount == 6, "list every default below");
  TShortCut fShortcuts[VXKeyboardShortcutCount] = {
      VXDefaultShortcuts[0], VXDefaultShortcuts[1], VXDefaultShortcuts[2],
      VXDefaultShortcuts[3], VXDefaultShortcuts[4], VXDefaultShortcuts[5],
  };
  std::function<int()> fPointerDeviceQuery;
};

// The one settings object of the process.
TVXGlobalSettings& VXGlobalSettings();

}  // namespace vexilo
