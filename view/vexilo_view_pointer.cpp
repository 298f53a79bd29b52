// TVexiloView: pen pointer updates. Only a pen makes pointer events; the
// mouse keeps its own messages, and the pen's compatible mouse messages are
// left to the brush to ignore.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "tools/vx_user_interaction_list.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

bool IsKeyDown(const TVXHost& host, int vk) { return (uint16_t(host.GetKeyState(vk)) & 0x8000) != 0; }

}  // namespace

void TVexiloView::WMPointerUpdate(uintptr_t WParam, intptr_t LParam) {
  TVXView::WMPointerUpdate(WParam, LParam);  // the default processing comes first

  // Nobody listens: the pen is not even asked for.
  if (!OnPointer && !OnPointerEx && !IsAnyCursorToolEnabled()) return;
  TVXHost* host = Host();
  if (host == nullptr) return;
  tagPOINTER_PEN_INFO info;
  if (!host->GetPointerPenInfo(PointerIdOf(WParam), info)) return;  // touch or mouse: no event

  const TVXPointerMessage message = PointerMessageFlags(PointerFlagsOf(WParam));
  TVXStylonoteType event =
      DecidePointerEvent(fPointerState, message.Flags.Contains(ptrContact), message.Flags.Contains(ptrInRange));
  TMouseButton button = message.Button;

  TShiftState shift;
  if (IsKeyDown(*host, VK_CONTROL)) shift.Include(ssCtrl);
  if (IsKeyDown(*host, VK_SHIFT)) shift.Include(ssShift);
  if (IsKeyDown(*host, VK_MENU)) shift.Include(ssAlt);

  // The screen position is two signed 16-bit values, so positions left of
  // or above the primary screen come out negative.
  const TPoint origin = host->ClientOrigin();
  const int x = ClampToInt(int64_t(PointerXOf(LParam)) - origin.X);
  const int y = ClampToInt(int64_t(PointerYOf(LParam)) - origin.Y);
  // Repeats are judged on the raw pressure; the handlers get it as an
  // integer, which a broken pen record cannot turn negative.
  const int pressure = int(std::min<uint32_t>(info.pressure, INT_MAX));

  const bool report = ReportPointerEvent(fPointerState, event, x, y, info.pressure);
  if (!report) ++fPointerRepeatsDropped;

  if (report && OnPointer) OnPointer(this, event, button, shift, x, y, pressure);
  // OnPointerEx sees every update; what it leaves in event, button and shift
  // is what the tools get.
  if (OnPointerEx) OnPointerEx(this, event, button, shift, x, y, pressure, message.Flags, info);
  if (report && (event == vxpeDown || event == vxpeMove || event == vxpeUp))
    fUserInteractions->Stylonote(event, button, shift, x, y, pressure);
}

}  // namespace vexilo
