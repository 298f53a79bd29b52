// TVexiloView: the scroll bars and the scroll messages. The bars always use
// the range 0..65535; fX.RScroll / fY.RScroll are zoomed pixels per bar unit.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "base/vx_diagnostics.h"
#include "base/vx_math.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// The fixed bar maximum. UpdateScrollBars sets RScroll so that the whole scrollable extent (image
// area plus largest view) spans 0..kScrollRange. For example, an area of 800 with a maximum view
// of 1200 gives RScroll = 2000/65535, about 0.0305 zoomed pixels per bar unit.
constexpr int kScrollRange = 65535;

// The command of a scroll code; false for the thumb codes (and unknown ones).
bool ScrollCommandOf(int Code, TVXScrollCommand& cmd) {
  // SB_THUMBPOSITION and SB_THUMBTRACK fall to the default here, because ScrollMessage has to turn
  // their Pos into a view position itself.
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
  // Without a parent window, neither the view nor the bars are touched.
  if (!HasParentWindow()) return;
  // The client size is kept from before the bars change, so the end of this method can tell
  // whether a bar was shown or hidden.
  const int cw = ClientWidth(), ch = ClientHeight();
  // Clamp from above only.
  int mx, my;
  GetMaxViewXY(mx, my);
  bool changed = false;
  // DoViewChanging gets the axis index and the new value before the field is written. DoViewChange
  // runs once, after both axes.
  if (fX.View > mx) {
    DoViewChanging(0, mx);
    fX.View = mx;
    changed = true;
  }
  if (fY.View > my) {
    DoViewChanging(1, my);
    fY.View = my;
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
    // The flag stops the nested Update from starting a third pass. The catch clears it so a later
    // update can run the extra pass again.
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
  // Without a window the bars are left alone, and RScroll keeps its earlier value.
  if (!HandleAllocated()) return;
  int mx, my;
  GetMaxViewXY(mx, my);
  auto update = [this](TVXScrollBarKind bar, int maxV, int area, TVXViewAxis& axis) {
    TVXHost* host = Host();
    TVXScrollInfo si;
    // A largest view below 1 means the image fits, so there is nothing to scroll. RScroll is not
    // recomputed on this path.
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
    axis.RScroll = StoreDouble((Extended(area) + maxV) / kScrollRange);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = kScrollRange;
    // The thumb size is the area in bar units. Continuing the example: 800 / (2000/65535) = 26214.
    si.nPage = uint32_t(std::max(0, TruncI(Extended(area) / Extended(axis.RScroll))));
    // For example, View 600 gives 600 * 65535 / 2000 = 19660.5, which truncates to 19660.
    si.nPos = TruncI(Extended(axis.View) / Extended(axis.RScroll));
    host->SetScrollInfo(bar, si, true);
    host->EnableScrollBar(bar, ESB_ENABLE_BOTH);
    ShowScrollBarOnWindow(bar, true);
  };
  // fScrollBars picks which bars are managed. A bar that is not picked is never updated here.
  if (fScrollBars == ssHorizontal || fScrollBars == ssBoth)
    update(SB_HORZ, mx, ImageAreaWidth(), fX);
  if (fScrollBars == ssVertical || fScrollBars == ssBoth)
    update(SB_VERT, my, ImageAreaHeight(), fY);
}

// ---- scroll messages ----

void TVexiloView::WMHScroll(int Code, int Pos) { ScrollMessage(true, Code, Pos); }

void TVexiloView::WMVScroll(int Code, int Pos) { ScrollMessage(false, Code, Pos); }

void TVexiloView::ScrollMessage(bool Horz, int Code, int Pos) {
  TVXViewAxis& axis = Horz ? fX : fY;
  const TVXScrollBarParams& params = Horz ? fHScrollBarParams : fVScrollBarParams;
  TVXScrollCommand cmd;
  // The step commands pass the current View as Position; none of them reads it.
  if (ScrollCommandOf(Code, cmd)) {
    DoAxisScroll(Horz, cmd, axis.View);
  } else if ((Code == SB_THUMBPOSITION || Code == SB_THUMBTRACK) && (params.Tracking() || Code != SB_THUMBTRACK)) {
    // Pos is read as 16 bits, which covers the whole 0..65535 range, and mapped back to zoomed
    // pixels. For example, 19660 * 2000/65535 = 599.98, which rounds to 600.
    DoAxisScroll(Horz, vxscPosition, SaturateInt32(Round(Extended(uint16_t(Pos)) * Extended(axis.RScroll))));
  }
}

bool TVexiloView::DoHorizScroll(TVXScrollCommand command, int Position) {
  return DoAxisScroll(true, command, Position);
}

bool TVexiloView::DoVertScroll(TVXScrollCommand command, int Position) {
  return DoAxisScroll(false, command, Position);
}

bool TVexiloView::DoAxisScroll(bool Horz, TVXScrollCommand command, int Position) {
  const TVXViewAxis& axis = Horz ? fX : fY;
  const TVXScrollBarParams& params = Horz ? fHScrollBarParams : fVScrollBarParams;
  // One bitmap pixel, at least one zoomed pixel.
  const int unit = std::max(TruncI(axis.ZoomD100), 1);
  // A LineStep of -1 means one unit; otherwise the step is that many units, saturated. A PageStep
  // of -1 means one full image area.
  const int line = params.LineStep() == -1 ? unit : SaturateInt32(int64_t(unit) * params.LineStep());
  const int area = Horz ? ImageAreaWidth() : ImageAreaHeight();
  const int page = params.PageStep() == -1 ? area : SaturateInt32(int64_t(unit) * params.PageStep());
  const int old = axis.View;
  // The target is 64-bit so that old plus or minus a step cannot overflow before it is saturated.
  int64_t target = old;
  int mx, my;
  switch (command) {
    case vxscPosition: target = Position; break;
    case vxscBottom: GetMaxViewXY(mx, my); target = Horz ? mx : my; break;
    case vxscTop: GetMinViewXY(mx, my, false); target = Horz ? mx : my; break;
    case vxscLineDown: target = int64_t(old) + line; break;
    case vxscLineUp: target = int64_t(old) - line; break;
    case vxscPageDown: target = int64_t(old) + page; break;
    case vxscPageUp: target = int64_t(old) - page; break;
    // EndScroll still goes through SetViewX/SetViewY with the unchanged value.
    case vxscEndScroll: target = old; break;
  }
  // Saturated short of the keep value, which would leave the view unchanged.
  const int v = std::max(SaturateInt32(target), VX_KEEP_VIEW + 1);
  if (Horz)
    SetViewX(v);
  else
    SetViewY(v);
  // When the setter leaves the view where it was, the result is false and no scroll notification
  // is sent.
  if (axis.View == old) return false;
  // The second argument is true when the view moved toward larger positions, that is right or
  // down.
  NotifyImageScrolled(Horz, axis.View >= old);
  return true;
}

}  // namespace vexilo
