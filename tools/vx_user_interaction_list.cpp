/*
 * Keeps the tools in insertion order and runs every dispatcher through two walks: FirstClaim,
 * which asks enabled items in turn and stops at the first true, and Broadcast, which calls every
 * enabled item. The order of Add is therefore the priority for exclusive events and the calling
 * order for broadcasts. CancelTools and EnactCurrentTool are broadcasts with their own filter or
 * result, and lookup is by index with a bounds check or by exact dynamic type.
 */
#include "tools/vx_user_interaction_list.h"

#include <string>
#include <utility>

#include "base/vx_exception.h"

namespace vexilo {

TVXUserInteractionList::TVXUserInteractionList(TVexiloView* Parent) : fParent(Parent) {}

TVXUserInteractionList::~TVXUserInteractionList() = default;

TVXUserInteraction* TVXUserInteractionList::Add(std::unique_ptr<TVXUserInteraction> ui) {
  // Rejecting null here keeps fItems free of null, so the walks dereference every item without
  // checking.
  if (!ui) throw EVXException("Invalid interaction");
  fItems.push_back(std::move(ui));
  // The pointer stays valid for the list's life: nothing is removed, and vector growth moves only
  // the unique_ptr, not the tool.
  return fItems.back().get();
}

// Both ends are checked; Items(5) on a three-item list throws with the 5 in the message.
TVXUserInteraction* TVXUserInteractionList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EVXException("List index out of bounds (" + std::to_string(index) + ")");
  return fItems[static_cast<size_t>(index)].get();
}

// typeid on the dereferenced polymorphic item gives its dynamic class, so a
// TVXRetouchToolInteraction is not found when asking for TVXCursorToolInteraction; disabled items
// are searched too.
TVXUserInteraction* TVXUserInteractionList::FindInteraction(const std::type_info& AClass) const {
  for (const auto& item : fItems)
    if (typeid(*item) == AClass) return item.get();
  return nullptr;
}

template <typename F>
bool TVXUserInteractionList::FirstClaim(F&& call) {
  for (size_t i = 0; i < fItems.size(); ++i) {
    TVXUserInteraction& item = *fItems[i];
    // Enabled is read when the walk reaches the item, so a later item enabled by an earlier one
    // during the same call is asked too.
    if (item.Enabled() && call(item)) return true;
  }
  return false;
}

template <typename F>
void TVXUserInteractionList::Broadcast(F&& call) {
  for (size_t i = 0; i < fItems.size(); ++i) {
    TVXUserInteraction& item = *fItems[i];
    if (item.Enabled()) call(item);
  }
}

void TVXUserInteractionList::CancelTools() {
  Broadcast([](TVXUserInteraction& ui) {
    // fCancelOnModeChange defaults to false, so only tools that set it are cancelled.
    if (ui.CancelOnModeChange()) ui.Cancel();
  });
}

bool TVXUserInteractionList::EnactCurrentTool() {
  bool any = false;
  // Enact is called before any is read, so every enabled item enacts even after one has returned
  // true.
  Broadcast([&](TVXUserInteraction& ui) { any = ui.Enact() || any; });
  return any;
}

// Exclusive dispatchers.

bool TVXUserInteractionList::MouseDownExclusive(TMouseButton Button, TShiftState Shift, int X, int Y) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.MouseDownExclusive(Button, Shift, X, Y); });
}

bool TVXUserInteractionList::MouseMoveExclusive(TShiftState Shift, int X, int Y, bool Captured) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.MouseMoveExclusive(Shift, X, Y, Captured); });
}

bool TVXUserInteractionList::MouseUpExclusive(TMouseButton Button, TShiftState Shift, int X, int Y) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.MouseUpExclusive(Button, Shift, X, Y); });
}

bool TVXUserInteractionList::DoubleClickExclusive(int X, int Y) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.DoubleClickExclusive(X, Y); });
}

bool TVXUserInteractionList::PopupMenuExclusive(TPoint MousePos) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.PopupMenuExclusive(MousePos); });
}

bool TVXUserInteractionList::PaintRectExclusive(TRect& UpdateRect) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.PaintRectExclusive(UpdateRect); });
}

bool TVXUserInteractionList::PaintBackgroundExclusive(TVXBitmap& Dest) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.PaintBackgroundExclusive(Dest); });
}

bool TVXUserInteractionList::PaintLayerExclusive(TVXBitmap& Dest, int Layer) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.PaintLayerExclusive(Dest, Layer); });
}

// A claim here makes the view's ImageChange return before it marks the view modified or raises its
// events.
bool TVXUserInteractionList::ImageChangedExclusive(int ChangeSource) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.ImageChangedExclusive(ChangeSource); });
}

// True as soon as any enabled item needs an update; the items after it are not asked.
bool TVXUserInteractionList::NeedBackBufferUpdate() {
  return FirstClaim([](TVXUserInteraction& ui) { return ui.NeedBackBufferUpdate(); });
}

bool TVXUserInteractionList::NeedLayerBox(int idx) {
  return FirstClaim([&](TVXUserInteraction& ui) { return ui.NeedLayerBox(idx); });
}

// Broadcast dispatchers.

void TVXUserInteractionList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Broadcast([&](TVXUserInteraction& ui) { ui.MouseDown(Button, Shift, X, Y); });
}

void TVXUserInteractionList::MouseMove(TShiftState Shift, int X, int Y, bool Captured) {
  Broadcast([&](TVXUserInteraction& ui) { ui.MouseMove(Shift, X, Y, Captured); });
}

void TVXUserInteractionList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Broadcast([&](TVXUserInteraction& ui) { ui.MouseUp(Button, Shift, X, Y); });
}

void TVXUserInteractionList::CMMouseLeave() {
  Broadcast([](TVXUserInteraction& ui) { ui.MouseLeave(); });
}

// With the base VirtualKey, Enter or Escape runs Enact or Cancel on every enabled tool, not just
// one.
void TVXUserInteractionList::VirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown) {
  Broadcast([&](TVXUserInteraction& ui) { ui.VirtualKey(VKey, KeyData, KeyDown); });
}

void TVXUserInteractionList::Stylonote(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X,
                                       int Y, int Pressure) {
  Broadcast([&](TVXUserInteraction& ui) { ui.Stylonote(Event, Button, Shift, X, Y, Pressure); });
}

void TVXUserInteractionList::PaintRect(TRect& UpdateRect) {
  Broadcast([&](TVXUserInteraction& ui) { ui.PaintRect(UpdateRect); });
}

void TVXUserInteractionList::BeforePaintBackBuffer(TVXBitmap& BackBuffer) {
  Broadcast([&](TVXUserInteraction& ui) { ui.BeforePaintBackBuffer(BackBuffer); });
}

void TVXUserInteractionList::PaintBackBuffer(TVXBitmap& BackBuffer) {
  Broadcast([&](TVXUserInteraction& ui) { ui.PaintBackBuffer(BackBuffer); });
}

// Reached after the application's OnImageChange handlers; with the base ImageChanged, each tool
// not marked as making its own change resets.
void TVXUserInteractionList::ImageChanged(int ChangeSource) {
  Broadcast([&](TVXUserInteraction& ui) { ui.ImageChanged(ChangeSource); });
}

void TVXUserInteractionList::ImageZoomed(bool ResetViewY) {
  Broadcast([&](TVXUserInteraction& ui) { ui.ImageZoomed(ResetViewY); });
}

void TVXUserInteractionList::ImageScrolled(bool HorzScroll, bool ScrForward) {
  Broadcast([&](TVXUserInteraction& ui) { ui.ImageScrolled(HorzScroll, ScrForward); });
}

void TVXUserInteractionList::ControlUpdated() {
  Broadcast([](TVXUserInteraction& ui) { ui.ControlUpdated(); });
}

void TVXUserInteractionList::SelectionChanged(bool Sized) {
  Broadcast([&](TVXUserInteraction& ui) { ui.SelectionChanged(Sized); });
}

void TVXUserInteractionList::ViewChanged(int Change) {
  Broadcast([&](TVXUserInteraction& ui) { ui.ViewChanged(Change); });
}

void TVXUserInteractionList::WaitForImageReady() {
  Broadcast([](TVXUserInteraction& ui) { ui.WaitForImageReady(); });
}

}  // namespace vexilo
