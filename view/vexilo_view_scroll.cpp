// TVexiloView: the scroll bars and the scroll messages. The bars always use
// the range 0..65535; fRXScroll / fRYScroll are zoomed pixels per bar unit.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "base/vx_diagnostics.h"
#include "base/vx_math.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

constexpr int kScrollRange = 65535;

int32_t TruncToInt(Extended v) {
  if (std::isnan(v)) return 0;
  if (v <= Extended(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= Extended(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return int32_t(Trunc(v));
}

int32_t SatToInt(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The command of a scroll code; false for the thumb codes (and unknown ones).
bool ScrollCommandOf(int Code, TVXScrollCommand& cmd) {
  switch (Code) {
    case SB_LINEUP: cmd = vxscLineUp; return true;
    case SB_LINEDOWN: cmd = vxscLineDown; return true;
    case SB_PAGEUP: cmd = vxscPageUp; return true;
    case SB_PAGEDOWN: cmd = vxscPageDown; return true;
    case SB_TOP: cmd = vxscTop; return true;
    case SB_BOTTOM: cmd = vxscBottom; return true;
    case SB_ENDSCROLL: cmd = vxscEndScroll; return true;
    default: return false;
  }
}

}  // namespace

// ---- the Update steps ----

void TVexiloView::UpdateViewAndScrollBars() {
  if (!HasParentWindow()) return;
  const int cw = ClientWidth(), ch = ClientHeight();
  // Clamp from above only.
  int mx, my;
  GetMaxViewXY(mx, my);
  bool changed = false;
  if (fViewX > mx) {
    DoViewChanging(0, mx);
    fViewX = mx;
    changed = true;
  }
  if (fViewY > my) {
    DoViewChanging(1, my);
    fViewY = my;
    changed = true;
  }
  if (changed) DoViewChange(0);
  try {
    UpdateScrollBars();
  } catch (const std::exception&) {
    // A failing bar leaves the view as it is.
    VXReportCurrentException("TVexiloView::UpdateScrollBars");
  }
  // A bar that appeared or vanished changed the client area: one more pass.
  if ((ClientWidth() != cw || ClientHeight() != ch) && !fUpdateInsideUpdate) {
    fUpdateInsideUpdate = true;
    try {
      Update();
    } catch (...) {
      fUpdateInsideUpdate = false;
      throw;
    }
    fUpdateInsideUpdate = false;
  }
}

void TVexiloView::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  int mx, my;
  GetMaxViewXY(mx, my);
  auto update = [this](TVXScrollBarKind bar, int maxV, int area, int view, double& ratio) {
    TVXHost* host = Host();
    TVXScrollInfo si;
    if (maxV < 1) {
      if (fScrollBarsAlwaysVisible) {
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        host->SetScrollInfo(bar, si, true);
        host->EnableScrollBar(bar, ESB_DISABLE_BOTH);
        ShowScrollBarOnWindow(bar, true);
      } else {
        ShowScrollBarOnWindow(bar, false);
      }
      return;
    }
    ratio = StoreDouble((Extended(area) + maxV) / kScrollRange);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = kScrollRange;
    si.nPage = uint32_t(std::max(0, TruncToInt(Extended(area) / Extended(ratio))));
    si.nPos = TruncToInt(Extended(view) / Extended(ratio));
    host->SetScrollInfo(bar, si, true);
    host->EnableScrollBar(bar, ESB_ENABLE_BOTH);
    ShowScrollBarOnWindow(bar, true);
  };
  if (fScrollBars == ssHorizontal || fScrollBars == ssBoth)
    update(SB_HORZ, mx, ImageAreaWidth(), fViewX, fRXScroll);
  if (fScrollBars == ssVertical || fScrollBars == ssBoth)
    update(SB_VERT, my, ImageAreaHeight(), fViewY, fRYScroll);
}

// ---- scroll messages ----

void TVexiloView::WMHScroll(int Code, int Pos) {
  TVXScrollCommand cmd;
  if (ScrollCommandOf(Code, cmd)) {
    DoHorizScroll(cmd, fViewX);
  } else if ((Code == SB_THUMBPOSITION || Code == SB_THUMBTRACK) &&
             (fHScrollBarParams.Tracking() || Code != SB_THUMBTRACK)) {
    DoHorizScroll(vxscPosition, SatToInt(Round(Extended(uint16_t(Pos)) * Extended(fRXScroll))));
  }
}

void TVexiloView::WMVScroll(int Code, int Pos) {
  TVXScrollCommand cmd;
  if (ScrollCommandOf(Code, cmd)) {
    DoVertScroll(cmd, fViewY);
  } else if ((Code == SB_THUMBPOSITION || Code == SB_THUMBTRACK) &&
             (fVScrollBarParams.Tracking() || Code != SB_THUMBTRACK)) {
    DoVertScroll(vxscPosition, SatToInt(Round(Extended(uint16_t(Pos)) * Extended(fRYScroll))));
  }
}

bool TVexiloView::DoHorizScroll(TVXScrollCommand command, int Position) {
  // One bitmap pixel, at least one zoomed pixel.
  const int unit = std::max(TruncToInt(fZoomD100X), 1);
  const int line = fHScrollBarParams.LineStep() == -1 ? unit : SatToInt(int64_t(unit) * fHScrollBarParams.LineStep());
  const int page =
      fHScrollBarParams.PageStep() == -1 ? ImageAreaWidth() : SatToInt(int64_t(unit) * fHScrollBarParams.PageStep());
  int64_t target = fViewX;
  int mx, my;
  switch (command) {
    case vxscPosition: target = Position; break;
    case vxscBottom: GetMaxViewXY(mx, my); target = mx; break;
    case vxscTop: GetMinViewXY(mx, my, false); target = mx; break;
    case vxscLineDown: target = int64_t(fViewX) + line; break;
    case vxscLineUp: target = int64_t(fViewX) - line; break;
    case vxscPageDown: target = int64_t(fViewX) + page; break;
    case vxscPageUp: target = int64_t(fViewX) - page; break;
    case vxscEndScroll: target = fViewX; break;
  }
  const int old = fViewX;
  // Saturated short of the keep value, which would leave the view unchanged.
  SetViewX(std::max(SatToInt(target), VX_KEEP_VIEW + 1));
  if (fViewX == old) return false;
  NotifyImageScrolled(true, fViewX >= old);
  return true;
}

bool TVexiloView::DoVertScroll(TVXScrollCommand command, int Position) {
  const int unit = std::max(TruncToInt(fZoomD100Y), 1);
  const int line = fVScrollBarParams.LineStep() == -1 ? unit : SatToInt(int64_t(unit) * fVScrollBarParams.LineStep());
  const int page =
      fVScrollBarParams.PageStep() == -1 ? ImageAreaHeight() : SatToInt(int64_t(unit) * fVScrollBarParams.PageStep());
  int64_t target = fViewY;
  int mx, my;
  switch (command) {
    case vxscPosition: target = Position; break;
    case vxscBottom: GetMaxViewXY(mx, my); target = my; break;
    case vxscTop: GetMinViewXY(mx, my, false); target = my; break;
    case vxscLineDown: target = int64_t(fViewY) + line; break;
    case vxscLineUp: target = int64_t(fViewY) - line; break;
    case vxscPageDown: target = int64_t(fViewY) + page; break;
    case vxscPageUp: target = int64_t(fViewY) - page; break;
    case vxscEndScroll: target = fViewY; break;
  }
  const int old = fViewY;
  SetViewY(std::max(SatToInt(target), VX_KEEP_VIEW + 1));
  if (fViewY == old) return false;
  NotifyImageScrolled(false, fViewY >= old);
  return true;
}

}  // namespace vexilo
