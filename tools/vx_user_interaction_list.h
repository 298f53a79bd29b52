// The view's ordered, owning list of user interactions. The view hands every
// notification to the list; the list talks only to enabled items, in order:
//  - exclusive calls stop at the first item that claims the event (returns
//    true), and the view then skips its own handling;
//  - broadcast calls reach every enabled item.
#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "tools/vx_user_interaction.h"

namespace vexilo {

class TVXUserInteractionList {
 public:
  explicit TVXUserInteractionList(TVexiloView* Parent);
  ~TVXUserInteractionList();

  TVXUserInteractionList(const TVXUserInteractionList&) = delete;
  TVXUserInteractionList& operator=(const TVXUserInteractionList&) = delete;

  TVexiloView* Parent() const { return fParent; }

  // Appends; the list owns the item from now on. There is no removal.
  // Returns the item for the caller's own (non-owning) reference.
  TVXUserInteraction* Add(std::unique_ptr<TVXUserInteraction> ui);
  int Count() const { return static_cast<int>(fItems.size()); }
  TVXUserInteraction* Items(int index) const;  // throws EVXException when out of range
  TVXUserInteraction* operator[](int index) const { return Items(index); }

  // The first item whose class is exactly the given one (not a descendant),
  // or nullptr.
  TVXUserInteraction* FindInteraction(const std::type_info& AClass) const;
  template <typename T>
  T* FindInteraction() const {
    return static_cast<T*>(FindInteraction(typeid(T)));
  }

  // Cancel on every enabled item that asks to be cancelled on a mode change.
  void CancelTools();
  // Enact on every enabled item (it does not stop at the first); true if any
  // of them returned true.
  bool EnactCurrentTool();

  // Exclusive dispatchers.
  bool MouseDownExclusive(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool MouseMoveExclusive(TShiftState Shift, int X, int Y, bool Captured);
  bool MouseUpExclusive(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool DoubleClickExclusive(int X, int Y);
  bool PopupMenuExclusive(TPoint MousePos);
  bool PaintRectExclusive(TRect& UpdateRect);
  bool PaintBackgroundExclusive(TVXBitmap& Dest);
  bool PaintLayerExclusive(TVXBitmap& Dest, int Layer);
  bool ImageChangedExclusive(int ChangeSource);
  bool NeedBackBufferUpdate();
  bool NeedLayerBox(int idx);

  // Broadcast dispatchers.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y, bool Captured);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void CMMouseLeave();
  void VirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown);
  void Stylonote(TVXStylonoteType Event, TMouseButton Button, TShiftState Shift, int X, int Y, int Pressure);
  void PaintRect(TRect& UpdateRect);
  void BeforePaintBackBuffer(TVXBitmap& BackBuffer);
  void PaintBackBuffer(TVXBitmap& BackBuffer);
  void ImageChanged(int ChangeSource);
  void ImageZoomed(bool ResetViewY);
  void ImageScrolled(bool HorzScroll, bool ScrForward);
  void ControlUpdated();
  void SelectionChanged(bool Sized);
  void ViewChanged(int Change);
  void WaitForImageReady();

 private:
  // Walk helpers. Items are addressed by index and the count is read again on
  // every step, so an item that creates another tool during a call (which
  // appends to this list) does not invalidate the walk.
  template <typename F>
  bool FirstClaim(F&& call);
  template <typename F>
  void Broadcast(F&& call);

  TVexiloView* fParent;  // not owned
  std::vector<std::unique_ptr<TVXUserInteraction>> fItems;
};

}  // namespace vexilo
