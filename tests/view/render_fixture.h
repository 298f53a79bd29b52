// A view in a headless window for the rendering tests: no frame, so the
// window surface is the client area, and helpers to read it.
#pragma once

#include <cstdint>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

namespace vexilo::testing {

struct TRenderView {
  TVXHeadlessHost host;
  TVexiloView view;

  TRenderView(int w, int h) : host(w, h) {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
    host.ProcessMessages();
  }
  TVXBitmap& Surface() { return host.WindowSurface(); }
  TRGB Screen(int x, int y) { return host.WindowSurface().Pixels(x, y); }
  // Update and let the window paint.
  void Show() {
    view.Update();
    host.ProcessMessages();
  }
  // Lets the 210 ms timer run until the view is stable, painting as it goes.
  void Settle() {
    for (int i = 0; i < 10 && (view.ViewStable() > 0 || host.TimerActive(VXDrawSelTimerId)); ++i) {
      host.AdvanceClock(VXDrawSelTimerInterval);
      host.ProcessMessages();
    }
  }
};

inline TRGB RGBOf(TColor c) {
  c = ColorToRGB(c);
  return MakeRGB(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A pattern no two neighbouring pixels share, so misplaced pixels show.
inline void FillPattern(TVXBitmap& b, uint32_t seed = 1) {
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (seed * 83492791u);
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      p[0] = uint8_t(h);
      p[1] = uint8_t(h >> 8);
      p[2] = uint8_t(h >> 16);
    }
  }
}

// Pixels of a and b differ inside r (end-exclusive).
inline int CountDifferences(const TVXBitmap& a, const TVXBitmap& b, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += !(a.Pixels(x, y) == b.Pixels(x, y));
  return n;
}

}  // namespace vexilo::testing
