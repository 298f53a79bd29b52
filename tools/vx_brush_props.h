// The brush properties dialog without its widgets: what each control holds
// and whether it is enabled, how a tool's settings fill the controls, how a
// change of one control moves the others, what the preview shows, and how the
// controls are written back to the tools. The window system's form mirrors
// these controls one to one (platform/qt/vx_qt_brush_props.h), so every
// decision of the dialog is made, and tested, here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/vx_language.h"
#include "base/vx_types.h"
#include "image/vx_bitmap.h"
#include "view/vx_view_types.h"

namespace vexilo {

class TVexiloView;
class TVXCursorToolInteraction;

// A drop-down list.
struct TVXPropsCombo {
  int ItemIndex = 0;
  int Tag = 0;
  bool Enabled = true;
};

// A colour button.
struct TVXPropsColor {
  TColor Color = clBlack;
  bool Enabled = true;
};

// An edit with its up-down, or a track bar: Position stays within Min..Max.
struct TVXPropsRange {
  int Min = 0, Max = 100, Position = 0;
  int Increment = 1;
  bool Enabled = true;
  void SetRange(int AMin, int AMax) {
    Min = AMin;
    Max = AMax;
    SetPosition(Position);
  }
  void SetPosition(int Value) { Position = std::clamp(Value, Min, Max); }
};

struct TVXPropsCheck {
  bool Checked = false;
  bool Enabled = true;
};

// The controls a change can come from.
enum TVXBrushPropsControl : uint8_t {
  bpcNone = 0,
  bpcBrushShape,
  bpcBrushColor,
  bpcBrushColor2,
  bpcGradient,
  bpcBrushWidth,
  bpcBrushHeight,
  bpcLink,
  bpcLoadBrush,
  bpcRotate,
  bpcFeathering,
  bpcTrackbar,
};

// What the slider edits. The retouch modes are 4 + the retouch mode, from
// smudge (4) to swirl (12); a retouch mode whose setting the tool does not
// have gets vxtbNone.
constexpr int vxtbNone = 0;
constexpr int vxtbOpacity = 1;
constexpr int vxtbEraserOpacity = 2;
constexpr int vxtbTolerance = 3;
constexpr int vxtbSmudge = 4;
constexpr int vxtbPixelize = 9;
constexpr int vxtbSwirl = 12;

// What the dialog's controls hold when the user confirms, and whether all
// brush-like tools take it: enough to make the same change again without the
// dialog (a recorded session replays it). The brush image is not part of it:
// the dialog edits the tool's own image only when the tool paints one.
struct TVXBrushPropsResult {
  bool ApplyAll = true;
  int Shape = 0;  // the shape combo's item
  TColor Color = clRed, Color2 = clYellow;
  int Gradient = 0;  // the gradient combo's item, 0 none
  int Width = 1, Height = 1;
  bool Link = true;
  int Rotate = 0, Feathering = 0;
  int Trackbar = 255;  // the slider's position, in the mode the tool gives it
  bool operator==(const TVXBrushPropsResult&) const = default;
};

class TVXBrushPropsLogic {
 public:
  // The controls at their design settings, for View's tools.
  explicit TVXBrushPropsLogic(TVexiloView* View);
  ~TVXBrushPropsLogic();
  TVXBrushPropsLogic(const TVXBrushPropsLogic&) = delete;
  TVXBrushPropsLogic& operator=(const TVXBrushPropsLogic&) = delete;

  // ---- the controls ----
  TVXPropsCombo cmbBrushShape;
  TVXPropsColor btnBrushColor{clRed};
  TVXPropsColor btnBrushColor2{clYellow};
  TVXPropsCombo cmbGradient;
  TVXPropsRange updBrushWidth{1, 1000, 1};
  TVXPropsRange updBrushHeight{1, 1000, 1};
  TVXPropsCheck chkLink{true};
  bool btnLoadBrushVisible = false;
  TVXPropsRange updRotate{-360, 360, 0, 15};
  TVXPropsRange updFeathering{0, 1000, 0};
  TVXPropsRange Trackbar{0, 255, 255, 25};  // Increment: the page size

  TVexiloView* View() const { return fVexiloView; }
  int TrackbarMode() const { return fTrackbarMode; }
  // Change handlers do nothing before the first activation.
  bool HaveActivated() const { return fHaveActivated; }
  // The working copy of the brush image ("Load Image..." reads into it).
  TVXBitmap& BrushImage() { return fBrushImage; }
  const TVXBitmap& BrushImage() const { return fBrushImage; }
  // The settings came from the brush tool (not the retouch or clone tool).
  bool LoadedFromBrush() const { return fLoadedFromBrush; }

  // The tool the dialog edits: the retouch tool while miRetouchTool is a
  // mouse mode, else the clone tool while miCloneTool is, else the brush
  // (each created on first access).
  static TVXCursorToolInteraction& ChooseTool(TVexiloView& View);

  // Fills the controls from Tool. A rounded rectangle on a tool or fill that
  // cannot paint one is turned into a rectangle on the tool at once.
  void LoadFromTool(TVXCursorToolInteraction& Tool);
  // LoadFromTool(ChooseTool(View)).
  void Load();
  // The first activation: handlers work from now on, starting with a change
  // of no control.
  void Activate();
  // A control changed: the Lock link and the second colour follow. False
  // while the dialog has not been activated (nothing to redraw then).
  bool ControlChange(TVXBrushPropsControl Sender);
  // Item 1 a rectangle, item 2 a rounded rectangle, else a circle.
  TVXCursorShape ShapeFromCombo() const;
  // The preview of the controls' settings on the chosen tool.
  std::unique_ptr<TVXBitmap> BuildPreview() const;
  // Writes the controls into Tool (fill switching by the gradient item
  // included) and invalidates the view.
  void ApplyToTool(TVXCursorToolInteraction& Tool);
  // After OK: the retouch tool when ApplyAll or miRetouchTool, the clone tool
  // when ApplyAll or miCloneTool, the brush when ApplyAll or when the dialog
  // was loaded from it.
  void Apply(bool ApplyAll);
  // The controls as they stand, for Apply(ApplyAll).
  TVXBrushPropsResult Result(bool ApplyAll) const;
  // What confirming the dialog with the controls at Result does: the controls
  // are loaded from View's tools, set to Result (each within its range) and
  // applied.
  static void ApplyResult(TVexiloView& View, const TVXBrushPropsResult& Result);

  // ---- words ----
  // The slider's label word.
  TVXMsg TrackbarWord() const;
  // "<label> <position>".
  std::string TrackbarHint() const;
  // Circle and Rectangle, and Rounded Rectangle unless the shape combo's tag is 1.
  std::vector<std::string> ShapeItems() const;
  // One per gradient direction, None first.
  static std::vector<std::string> GradientItems();

 private:
  TVexiloView* fVexiloView;
  bool fHaveActivated = false;
  TVXBitmap fBrushImage;
  int fTrackbarMode = vxtbOpacity;
  bool fLoadedFromBrush = true;
  int fLoadedWidth = 1, fLoadedHeight = 1;  // the tool's size when loaded
};

}  // namespace vexilo
