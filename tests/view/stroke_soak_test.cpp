// A long seeded session on the headless host: pen and mouse strokes with
// pressure, erasing, Escape, Clear, undo and redo, and window resizes. The
// same seed paints the same picture; every undo right after a stroke gives
// back the canvas before it and the redo the canvas after it; snapshots live
// on disk, so neither files nor heap grow once the history is full.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VX_SOAK_ASAN 1
#endif
#ifdef VX_SOAK_ASAN
// The sanitizer's own count of live heap bytes (its malloc keeps freed blocks
// in quarantine, so the resident size says nothing here).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "../image/temp_folder.h"
#include "base/vx_settings.h"
#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "proc/vexilo_proc.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using test::OpenFiles;

constexpr uint16_t kHover = POINTER_MESSAGE_FLAG_INRANGE | POINTER_MESSAGE_FLAG_PRIMARY;
constexpr uint16_t kTouch = kHover | POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
constexpr uint16_t kBarrel = kTouch | POINTER_MESSAGE_FLAG_SECONDBUTTON;

// Bytes the program holds on its heap now.
size_t HeapInUse() {
#ifdef VX_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The canvas as bytes: size, then each row's pixels and alpha.
std::vector<uint8_t> Picture(const TVXBitmap& b) {
  const int w = b.Width(), h = b.Height();
  std::vector<uint8_t> out(4 + size_t(w) * h * 4, 255);
  out[0] = uint8_t(w), out[1] = uint8_t(w >> 8), out[2] = uint8_t(h), out[3] = uint8_t(h >> 8);
  const TVXBitmap* alpha = b.AlphaChannelChecked();  // none: opaque
  uint8_t* p = out.data() + 4;
  for (int y = 0; y < h; ++y, p += size_t(w) * 4) {
    std::memcpy(p, b.ScanLine(y), size_t(w) * 3);
    if (alpha) std::memcpy(p + size_t(w) * 3, alpha->ScanLine(y), size_t(w));
  }
  return out;
}

struct TSoakResult {
  std::vector<uint8_t> finalPicture;
  int strokes = 0, undoChecks = 0;
  size_t heapAfterWarmUp = 0, heapAtEnd = 0;
  int filesAtStart = 0, filesAfterWarmUp = 0, filesAtEnd = 0;
};

// The pad's setup on the headless host, driven by `events` random events.
class TSoak {
 public:
  explicit TSoak(uint32_t seed) : fRandom(seed) {
    fView.SetBorderStyle(bsNone);
    fView.AttachHost(&fHost);
    fHost.SetFocus(true);
    fView.Proc()->SetUndoLimit(30);
    fView.Blank();
    FitCanvas();
    TVXBrushToolInteraction& brush = *fView.BrushTool();
    brush.SetBrushSize(50);
    brush.SetBrushColor(255);
    brush.PenEffects()->SetBrushSizeStrength(0.9);
    brush.SetRightButtonEraser(enTrue);
    fView.SetMouseInteractGeneral(TVXMouseInteract{miBrushTool});
  }

  TSoakResult Run(int events) {
    TSoakResult r;
    r.filesAtStart = OpenFiles();
    int used = 0;
    while (used < events) {
      const int pick = Pick(0, 99);
      if (pick < 40) {
        used += PenStroke(r);
      } else if (pick < 70) {
        used += MouseStroke(r);
      } else if (pick < 78) {
        Key(VK_ESCAPE, {});
        ++used;
      } else if (pick < 82) {
        fView.Clear();
        ++used;
      } else if (pick < 90) {
        Key('Z', {ssCtrl});
        ++used;
      } else if (pick < 96) {
        Key('Y', {ssCtrl});
        ++used;
      } else {
        Resize();
        ++used;
      }
      if (r.strokes >= 40 && r.heapAfterWarmUp == 0) {
        r.heapAfterWarmUp = HeapInUse();
        r.filesAfterWarmUp = OpenFiles();
      }
    }
    r.heapAtEnd = HeapInUse();
    r.filesAtEnd = OpenFiles();
    r.finalPicture = Picture(*fView.VXBitmap());
    return r;
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRandom); }
  void Key(uint16_t key, TShiftState shift) {
    fHost.KeyDown(key, shift);
    fHost.KeyUp(key, shift);
    fHost.ProcessMessages();
  }
  void Resize() {
    const int w = Pick(120, 360), h = Pick(90, 260);
    fHost.SetClientSize(w, h);
    FitCanvas();
    fHost.ProcessMessages();
  }
  // The pad's canvas keeps the size of the view.
  void FitCanvas() {
    fView.VXBitmap()->Resize(fView.ClientWidth(), fView.ClientHeight(), 0.0, 255, vxhCenter, vxvCenter);
    fView.Update();
  }
  // A stroke checks its own undo step now and then: undo gives back the
  // canvas before it, redo the canvas after it.
  void CheckUndo(TSoakResult& r, const std::vector<uint8_t>& before) {
    ++r.strokes;
    if (before.empty()) return;
    const std::vector<uint8_t> after = Picture(*fView.VXBitmap());
    Key('Z', {ssCtrl});
    EXPECT_EQ(Picture(*fView.VXBitmap()), before) << "undo after stroke " << r.strokes;
    Key('Y', {ssCtrl});
    EXPECT_EQ(Picture(*fView.VXBitmap()), after) << "redo after stroke " << r.strokes;
    ++r.undoChecks;
  }
  // The canvas before a stroke whose undo is to be checked; nothing else.
  std::vector<uint8_t> Before(bool check) { return check ? Picture(*fView.VXBitmap()) : std::vector<uint8_t>{}; }
  int PenStroke(TSoakResult& r) {
    const std::vector<uint8_t> before = Before(Pick(0, 3) == 0);
    const int w = fView.ClientWidth(), h = fView.ClientHeight();
    int x = Pick(-20, w + 20), y = Pick(-20, h + 20);
    const bool erase = Pick(0, 4) == 0;
    const uint16_t contact = erase ? kBarrel : kTouch;
    tagPOINTER_PEN_INFO pen{};
    pen.pressure = uint32_t(Pick(1, 1024));
    fHost.PointerUpdate(1, kHover | POINTER_MESSAGE_FLAG_NEW, x, y, pen);
    fHost.PointerUpdate(1, contact, x, y, pen);
    const int moves = Pick(0, 12);
    for (int i = 0; i < moves; ++i) {
      x += Pick(-40, 40), y += Pick(-40, 40);
      pen.pressure = uint32_t(Pick(0, 1024));
      fHost.AdvanceClock(4);
      fHost.PointerUpdate(1, contact, x, y, pen);
    }
    fHost.PointerUpdate(1, kHover, x, y, pen);
    fHost.AdvanceClock(400);  // the next mouse press is the mouse's own
    fHost.ProcessMessages();
    CheckUndo(r, before);
    return 3 + moves;
  }
  int MouseStroke(TSoakResult& r) {
    const bool escape = Pick(0, 9) == 0;
    const std::vector<uint8_t> before = Before(escape || Pick(0, 3) == 0);
    const int w = fView.ClientWidth(), h = fView.ClientHeight();
    const TMouseButton button = Pick(0, 4) == 0 ? mbRight : mbLeft;
    const TShiftState held = button == mbLeft ? TShiftState{ssLeft} : TShiftState{ssRight};
    int x = Pick(0, w - 1), y = Pick(0, h - 1);
    fHost.MouseDown(button, held, x, y);
    const int moves = Pick(0, 12);
    for (int i = 0; i < moves; ++i) {
      x += Pick(-40, 40), y += Pick(-40, 40);
      fHost.MouseMove(held, x, y);
    }
    if (escape) Key(VK_ESCAPE, held);
    fHost.MouseUp(button, {}, x, y);
    fHost.ProcessMessages();
    if (escape) {
      EXPECT_EQ(Picture(*fView.VXBitmap()), before) << "Escape leaves the canvas";
      return 3 + moves;
    }
    CheckUndo(r, before);
    return 2 + moves;
  }

  std::mt19937 fRandom;
  TVXHeadlessHost fHost{240, 180};
  TVexiloView fView;
};

TEST(StrokeSoak, TenThousandEventsRepeatAndUndoExactly) {
  const int kEvents = std::getenv("VX_SOAK_EVENTS") ? std::atoi(std::getenv("VX_SOAK_EVENTS")) : 10000;
  test::TempFolder dir;
  TSoakResult first;
  {
    TSoak soak(20261213);
    first = soak.Run(kEvents);
  }
  EXPECT_GT(first.strokes, 200);
  EXPECT_GT(first.undoChecks, 40);
  // Snapshots are files: none is left in the folder, the two lists of 30
  // hold no more than their files, and the heap does not grow as strokes go
  // on.
  EXPECT_EQ(dir.Entries(), 0);
  EXPECT_LE(first.filesAtEnd, first.filesAtStart + 2 * 30 + 2);  // the undo and redo lists
  EXPECT_LT(first.heapAtEnd, first.heapAfterWarmUp + (size_t(4) << 20))
      << "heap after warm-up " << first.heapAfterWarmUp << ", at the end " << first.heapAtEnd;

  TSoak again(20261213);
  EXPECT_EQ(again.Run(kEvents).finalPicture, first.finalPicture);
}

}  // namespace
}  // namespace vexilo
