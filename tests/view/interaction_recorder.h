// A test interaction that writes every call it receives into a shared log and
// answers the exclusive calls with a fixed claim.
#pragma once

#include <string>
#include <vector>

#include "tools/vx_user_interaction.h"

namespace vexilo::testing {

// Each override either only notes its call (the broadcast hooks) or notes it and returns fClaim
// (the exclusive and query hooks). Because every recorder shares one log and tags entries with its
// name, a single log shows the order in which the view reached each interaction.
class TRecordingInteraction : public TVXUserInteraction {
 public:
  // The log pointer is not owned and may be null, in which case Note records nothing. enabled and
  // cancelOnModeChange go straight into the base flags, so the view treats the recorder like any
  // enabled tool.
  TRecordingInteraction(TVexiloView* parent, std::string name, std::vector<std::string>* log, bool claim,
                        bool enabled = true, bool cancelOnModeChange = false)
      : TVXUserInteraction(parent), fName(std::move(name)), fLog(log), fClaim(claim) {
    fEnabled = enabled;
    fCancelOnModeChange = cancelOnModeChange;
  }

  // Sets the base's fOwnChanges. The view tests use it to show that a tool's own commit does not
  // end in Reset.
  void SetOwn(bool v) { fOwnChanges = v; }
  void SetEnactResult(bool v) { fEnactResult = v; }

  bool MouseDownExclusive(TMouseButton, TShiftState, int, int) override { return Claim("MouseDownExclusive"); }
  void MouseDown(TMouseButton, TShiftState, int, int) override { Note("MouseDown"); }
  bool MouseMoveExclusive(TShiftState, int, int, bool) override { return Claim("MouseMoveExclusive"); }
  void MouseMove(TShiftState, int, int, bool) override { Note("MouseMove"); }
  bool MouseUpExclusive(TMouseButton, TShiftState, int, int) override { return Claim("MouseUpExclusive"); }
  void MouseUp(TMouseButton, TShiftState, int, int) override { Note("MouseUp"); }
  void MouseLeave() override { Note("MouseLeave"); }
  // VirtualKey and ImageChanged call the base after noting. The base's own handling still runs, so
  // any Cancel, Enact or Reset it triggers lands in the log right after this entry.
  void VirtualKey(uint32_t VKey, uint32_t KeyData, bool KeyDown) override {
    Note("VirtualKey");
    TVXUserInteraction::VirtualKey(VKey, KeyData, KeyDown);
  }
  bool DoubleClickExclusive(int, int) override { return Claim("DoubleClickExclusive"); }
  bool PopupMenuExclusive(TPoint) override { return Claim("PopupMenuExclusive"); }
  void Stylonote(TVXStylonoteType, TMouseButton, TShiftState, int, int, int) override { Note("Stylonote"); }
  bool PaintRectExclusive(TRect&) override { return Claim("PaintRectExclusive"); }
  void PaintRect(TRect&) override { Note("PaintRect"); }
  bool PaintBackgroundExclusive(TVXBitmap&) override { return Claim("PaintBackgroundExclusive"); }
  bool PaintLayerExclusive(TVXBitmap&, int) override { return Claim("PaintLayerExclusive"); }
  void BeforePaintBackBuffer(TVXBitmap&) override { Note("BeforePaintBackBuffer"); }
  void PaintBackBuffer(TVXBitmap&) override { Note("PaintBackBuffer"); }
  // These are queries rather than events, yet they answer with the same fixed claim.
  bool NeedBackBufferUpdate() override { return Claim("NeedBackBufferUpdate"); }
  bool NeedLayerBox(int) override { return Claim("NeedLayerBox"); }
  void ImageChanged(int ChangeSource) override {
    Note("ImageChanged");
    TVXUserInteraction::ImageChanged(ChangeSource);
  }
  bool ImageChangedExclusive(int) override { return Claim("ImageChangedExclusive"); }
  void ImageZoomed(bool) override { Note("ImageZoomed"); }
  void ImageScrolled(bool, bool) override { Note("ImageScrolled"); }
  void ControlUpdated() override { Note("ControlUpdated"); }
  void SelectionChanged(bool) override { Note("SelectionChanged"); }
  void ViewChanged(int) override { Note("ViewChanged"); }
  void WaitForImageReady() override { Note("WaitForImageReady"); }
  // Returns false unless SetEnactResult changed it.
  bool Enact() override {
    Note("Enact");
    return fEnactResult;
  }
  void Cancel() override { Note("Cancel"); }
  void Reset() override { Note("Reset"); }

 private:
  void Note(const char* what) {
    // Entries read "name:Method", for example "T:Cancel".
    if (fLog) fLog->push_back(fName + ":" + what);
  }
  bool Claim(const char* what) {
    Note(what);
    return fClaim;
  }

  std::string fName;
  // Null turns logging off; the vector must outlive the recorder.
  std::vector<std::string>* fLog;
  bool fClaim;
  bool fEnactResult = false;
};

}  // namespace vexilo::testing
