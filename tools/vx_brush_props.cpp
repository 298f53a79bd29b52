/*
 * Connects brush settings to the view's tools through control-like fields: Load reads the active
 * tool (retouch, then clone, then brush, by the view's mouse interaction) into the shape combo,
 * colour buttons, size, rotation and feathering edits and one trackbar. Apply and ApplyToTool
 * write those fields back to the tools. ControlChange keeps linked sizes and the second colour's
 * state in step, but only once Activate has run. fTrackbarMode, set during loading, decides what
 * the single slider means, its range, how it is written back and the word in its hint. ApplyResult
 * replays a stored result through a fresh object in the order Load, Activate, set fields,
 * ControlChange, Apply.
 */
#include "tools/vx_brush_props.h"

#include "base/vx_exception.h"
#include "base/vx_math.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_retouch_clone_tools.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// Linear search of the initializer list: true when f is one of the listed fills.
bool FillIn(TVXBrushFill f, std::initializer_list<TVXBrushFill> set) {
  return std::find(set.begin(), set.end(), f) != set.end();
}

// The retouch modes whose setting the tool has, with the slider's range.
struct TRetouchSlider {
  int Mode;
  int Min, Max;
};
// Only these retouch modes get a slider. Any other retouch mode leaves fTrackbarMode at vxtbNone
// and the trackbar disabled.
constexpr TRetouchSlider kRetouchSliders[] = {
    {vxtbSmudge, 0, 100},
    {vxtbPixelize, 1, 30},
};

// Returns the entry for mode, or null when that mode has no slider.
const TRetouchSlider* RetouchSlider(int mode) {
  for (const TRetouchSlider& s : kRetouchSliders)
    if (s.Mode == mode) return &s;
  return nullptr;
}

}  // namespace

TVXBrushPropsLogic::TVXBrushPropsLogic(TVexiloView* View) : fVexiloView(View) {
  // Refusing a null view here lets every later method dereference fVexiloView without a check.
  if (!View) throw EVXException("The brush properties need a view");
}

TVXBrushPropsLogic::~TVXBrushPropsLogic() = default;

// If the interaction holds both the retouch and the clone bit, retouch wins. The brush is the
// fallback when neither is set.
TVXCursorToolInteraction& TVXBrushPropsLogic::ChooseTool(TVexiloView& View) {
  const TVXMouseInteract mi = View.MouseInteractGeneral();
  if (mi.Contains(miRetouchTool)) return *View.RetouchTool();
  if (mi.Contains(miCloneTool)) return *View.CloneTool();
  return *View.BrushTool();
}

void TVXBrushPropsLogic::Load() { LoadFromTool(ChooseTool(*fVexiloView)); }

void TVXBrushPropsLogic::LoadFromTool(TVXCursorToolInteraction& Tool) {
  // b and r stay null unless the tool reports that kind. A retouch or clone tool therefore counts
  // as a solid fill, yet colourEditable and roundAllowed need a brush, so such tools get no colour
  // and no rounded rectangle.
  auto* b = Tool.IsBrushTool() ? static_cast<TVXBrushToolInteraction*>(&Tool) : nullptr;
  auto* r = Tool.IsRetouchTool() ? static_cast<TVXRetouchToolInteraction*>(&Tool) : nullptr;
  fLoadedFromBrush = b != nullptr;
  const TVXBrushFill fill = b ? b->BrushFill() : vxbfSolid;
  const bool isImage = b && fill == vxbfImage;
  // Size is locked only for an image fill whose image size is locked; every other fill and tool
  // keeps the size editable.
  const bool sizeEditable = !(isImage && b->BrushImageSizeLocked());
  const bool colourEditable = b && !FillIn(fill, {vxbfImage, vxbfEraser, vxbfSmartEraser});
  const bool roundAllowed = b && FillIn(fill, {vxbfSolid, vxbfGradient, vxbfSpray, vxbfTexturedSpray});

  // This changes the tool itself, before the combo is filled, so the combo is never asked to show
  // an item it does not offer.
  if (!roundAllowed && Tool.BrushShape() == vxcsRoundRect) Tool.SetBrushShape(vxcsRectangle);

  // Tag is the highest valid item index: 2 with the rounded rectangle, 1 without. ShapeItems and
  // ApplyResult read it.
  cmbBrushShape.Tag = roundAllowed ? 2 : 1;
  switch (Tool.BrushShape()) {
    case vxcsRectangle: cmbBrushShape.ItemIndex = 1; break;
    case vxcsRoundRect: cmbBrushShape.ItemIndex = 2; break;
    // The default shape shows as a rectangle for an image fill and as a circle otherwise.
    case vxcsDefault: cmbBrushShape.ItemIndex = isImage ? 1 : 0; break;
    default: cmbBrushShape.ItemIndex = 0; break;
  }
  cmbBrushShape.Enabled = !(r && r->RetouchMode() == vxrmWarp);

  btnBrushColor.Enabled = colourEditable;
  const bool gradientEditable = colourEditable && FillIn(fill, {vxbfSolid, vxbfGradient});
  cmbGradient.Enabled = gradientEditable;
  cmbGradient.ItemIndex = 0;
  const bool gradientFill = gradientEditable && fill == vxbfGradient;
  // Equal colours leave the second colour disabled even while the gradient item is shown.
  // ControlChange later re-enables it from the combo alone.
  btnBrushColor2.Enabled = gradientFill && b->BrushColor() != b->BrushColor2();
  if (colourEditable) {
    btnBrushColor.Color = b->BrushColor();
    // A gradient between two equal colours is still a gradient brush: shown
    // as "None" it would turn solid on OK without the user asking.
    if (gradientFill) {
      btnBrushColor2.Color = b->BrushColor2();
      cmbGradient.ItemIndex = b->BrushGradient();
    }
  }

  chkLink.Checked = Tool.BrushWidth() == Tool.BrushHeight();
  // Kept so ApplyToTool can tell an untouched size edit from a real change.
  fLoadedWidth = Tool.BrushWidth();
  fLoadedHeight = Tool.BrushHeight();
  updBrushWidth.SetPosition(fLoadedWidth);
  updBrushHeight.SetPosition(fLoadedHeight);
  updBrushWidth.Enabled = updBrushHeight.Enabled = chkLink.Enabled = sizeEditable;

  btnLoadBrushVisible = isImage;
  if (isImage && b->BrushImage()) fBrushImage.Assign(b->BrushImage());

  updRotate.Enabled = b != nullptr;
  if (b) updRotate.SetPosition(RoundI(b->BrushRotate()));
  updFeathering.SetPosition(Tool.Feathering());

  // The slider.
  if (b) {
    // Brush fills choose the slider: eraser gives eraser opacity, smart eraser gives tolerance,
    // and any other fill gives opacity.
    fTrackbarMode = fill == vxbfEraser        ? vxtbEraserOpacity
                    : fill == vxbfSmartEraser ? vxtbTolerance
                                              : vxtbOpacity;
  } else if (r) {
    // Retouch modes map to slider modes by offset from vxtbSmudge, so mode 0 is vxtbSmudge. Only
    // offsets listed in kRetouchSliders keep their mode.
    const int mode = vxtbSmudge + int(r->RetouchMode());
    fTrackbarMode = RetouchSlider(mode) ? mode : vxtbNone;
  } else {
    // A tool that is neither brush nor retouch, such as the clone tool, gets the opacity slider.
    fTrackbarMode = vxtbOpacity;
  }
  Trackbar.Enabled = fTrackbarMode != vxtbNone;
  switch (fTrackbarMode) {
    case vxtbOpacity:
      Trackbar.SetRange(0, 255);
      Trackbar.SetPosition(Tool.Transparency());
      break;
    case vxtbEraserOpacity:
      Trackbar.SetRange(0, 100);
      // Eraser opacity is a fraction shown as a percent, for example 0.354 shows as 35.
      Trackbar.SetPosition(RoundI(b->EraserOpacity() * 100));
      break;
    case vxtbTolerance:
      Trackbar.SetRange(0, 100);
      Trackbar.SetPosition(RoundI(Tool.ChromaKeyOptions().Tolerance * 100));
      break;
    case vxtbSmudge:
      Trackbar.SetRange(0, 100);
      Trackbar.SetPosition(r->SmudgePressure());
      break;
    case vxtbPixelize:
      Trackbar.SetRange(1, 30);
      Trackbar.SetPosition(r->PixelizeBlockSize());
      break;
    default:
      break;
  }
}

void TVXBrushPropsLogic::Activate() {
  // Runs once. Before it, ControlChange returns false and changes nothing, so fields set while
  // loading do not trigger link syncing.
  if (fHaveActivated) return;
  fHaveActivated = true;
  ControlChange(bpcNone);
}

bool TVXBrushPropsLogic::ControlChange(TVXBrushPropsControl Sender) {
  if (!fHaveActivated) return false;
  // With the link on, the edited side is copied to the other, and ticking the link copies width to
  // height. Any other sender copies nothing.
  if (chkLink.Checked) {
    if (Sender == bpcLink || Sender == bpcBrushWidth)
      updBrushHeight.SetPosition(updBrushWidth.Position);
    else if (Sender == bpcBrushHeight)
      updBrushWidth.SetPosition(updBrushHeight.Position);
  }
  // Recomputed from the combo alone: any item but "None" on an enabled combo enables the second
  // colour.
  btnBrushColor2.Enabled = cmbGradient.Enabled && cmbGradient.ItemIndex != 0;
  return true;
}

// Any index other than 1 or 2, negative ones included, becomes a circle.
TVXCursorShape TVXBrushPropsLogic::ShapeFromCombo() const {
  switch (cmbBrushShape.ItemIndex) {
    case 1: return vxcsRectangle;
    case 2: return vxcsRoundRect;
    default: return vxcsCircle;
  }
}

std::unique_ptr<TVXBitmap> TVXBrushPropsLogic::BuildPreview() const {
  TVXCursorToolInteraction& tool = ChooseTool(*fVexiloView);
  // The fill is the brush's own: the gradient item shows only once OK has
  // switched a solid brush to a gradient.
  const TVXBrushFill fill = tool.IsBrushTool() ? static_cast<TVXBrushToolInteraction&>(tool).BrushFill() : vxbfSolid;
  // The combo index is clamped before the cast, so a stray value cannot make an out-of-range
  // gradient.
  const int gradient = std::clamp(cmbGradient.ItemIndex, 0, int(gpgBottomRight));
  return tool.GetBrushPreview(updBrushWidth.Position, updBrushHeight.Position, fill, ShapeFromCombo(),
                              btnBrushColor.Color, btnBrushColor2.Color, TVXGDIPlusGradient(gradient),
                              updRotate.Position, &fBrushImage, updFeathering.Position, -1, -1, -1);
}

void TVXBrushPropsLogic::ApplyToTool(TVXCursorToolInteraction& Tool) {
  auto* b = Tool.IsBrushTool() ? static_cast<TVXBrushToolInteraction*>(&Tool) : nullptr;
  auto* r = Tool.IsRetouchTool() ? static_cast<TVXRetouchToolInteraction*>(&Tool) : nullptr;
  // The shape is always written, even for a tool whose combo was disabled.
  Tool.SetBrushShape(ShapeFromCombo());
  if (b) {
    if (btnBrushColor.Enabled) b->SetBrushColor(btnBrushColor.Color);
    if (btnBrushColor2.Enabled) b->SetBrushColor2(btnBrushColor2.Color);
    if (cmbGradient.Enabled) {
      const int item = std::clamp(cmbGradient.ItemIndex, 0, int(gpgBottomRight));
      // Item 0 turns a gradient brush solid and any other item turns a solid brush into a
      // gradient. Other fills keep their fill but still store the gradient.
      if (item == 0 && b->BrushFill() == vxbfGradient)
        b->SetBrushFill(vxbfSolid);
      else if (item != 0 && b->BrushFill() == vxbfSolid)
        b->SetBrushFill(vxbfGradient);
      b->SetBrushGradient(TVXGDIPlusGradient(item));
    }
  }
  // A brush larger than the edits go shows as their largest size; left
  // there, it keeps its own.
  const auto size = [](const TVXPropsRange& r, int loaded) {
    // If the loaded width is 500 and the edit's maximum is 300, the edit shows 300. Left at 300,
    // which equals clamp(500), the tool keeps 500; moved to 280, it gets 280.
    return r.Position == std::clamp(loaded, r.Min, r.Max) ? loaded : r.Position;
  };
  if (updBrushWidth.Enabled) Tool.SetBrushWidth(size(updBrushWidth, fLoadedWidth));
  if (updBrushHeight.Enabled) Tool.SetBrushHeight(size(updBrushHeight, fLoadedHeight));
  if (b && b->BrushFill() == vxbfImage) {
    // In place, so that the image's change refreshes the cursor.
    if (b->BrushImage())
      b->BrushImage()->Assign(&fBrushImage);
    else
      b->SetBrushImage(std::make_unique<TVXBitmap>(&fBrushImage));
  }
  // Written only when the edit differs from the rounded rotation, so an untouched edit keeps a
  // fractional angle.
  if (b && updRotate.Enabled && updRotate.Position != RoundI(b->BrushRotate()))
    b->SetBrushRotate(updRotate.Position);
  Tool.SetFeathering(updFeathering.Position);
  if (Trackbar.Enabled) {
    const int pos = Trackbar.Position;
    switch (fTrackbarMode) {
      case vxtbOpacity: Tool.SetTransparency(pos); break;
      case vxtbEraserOpacity:
        if (b) b->SetEraserOpacity(pos / 100.0);
        break;
      // The percent goes back to a fraction, clamped to [0, 1].
      case vxtbTolerance: Tool.ChromaKeyOptions().Tolerance = std::clamp(pos / 100.0, 0.0, 1.0); break;
      case vxtbSmudge:
        if (r) r->SetSmudgePressure(pos);
        break;
      case vxtbPixelize:
        if (r) r->SetPixelizeBlockSize(pos);
        break;
      default: break;
    }
  }
  // Invalidated after every tool write, so Apply may invalidate up to three times.
  fVexiloView->Invalidate();
}

void TVXBrushPropsLogic::Apply(bool ApplyAll) {
  const TVXMouseInteract mi = fVexiloView->MouseInteractGeneral();
  // With ApplyAll all three tools get the fields. Otherwise retouch and clone follow the view's
  // current interaction, and the brush is written only if loading read a brush.
  if (ApplyAll || mi.Contains(miRetouchTool)) ApplyToTool(*fVexiloView->RetouchTool());
  if (ApplyAll || mi.Contains(miCloneTool)) ApplyToTool(*fVexiloView->CloneTool());
  if (ApplyAll || fLoadedFromBrush) ApplyToTool(*fVexiloView->BrushTool());
}

// Copies raw field values with no checks. ApplyResult validates the combo indexes when reading
// them back.
TVXBrushPropsResult TVXBrushPropsLogic::Result(bool ApplyAll) const {
  TVXBrushPropsResult r;
  r.ApplyAll = ApplyAll;
  r.Shape = cmbBrushShape.ItemIndex;
  r.Color = btnBrushColor.Color;
  r.Color2 = btnBrushColor2.Color;
  r.Gradient = cmbGradient.ItemIndex;
  r.Width = updBrushWidth.Position;
  r.Height = updBrushHeight.Position;
  r.Link = chkLink.Checked;
  r.Rotate = updRotate.Position;
  r.Feathering = updFeathering.Position;
  r.Trackbar = Trackbar.Position;
  return r;
}

void TVXBrushPropsLogic::ApplyResult(TVexiloView& View, const TVXBrushPropsResult& Result) {
  // Loading from the view's current tool first sets Tag, fTrackbarMode, the enabled states and the
  // loaded sizes before the fields are overwritten.
  TVXBrushPropsLogic logic(&View);
  logic.Load();
  logic.Activate();
  // The combos offer their items only: anything else is the first item.
  logic.cmbBrushShape.ItemIndex = Result.Shape >= 0 && Result.Shape <= logic.cmbBrushShape.Tag ? Result.Shape : 0;
  logic.btnBrushColor.Color = Result.Color;
  logic.btnBrushColor2.Color = Result.Color2;
  logic.cmbGradient.ItemIndex = Result.Gradient >= 0 && Result.Gradient <= int(gpgBottomRight) ? Result.Gradient : 0;
  logic.updBrushWidth.SetPosition(Result.Width);
  logic.updBrushHeight.SetPosition(Result.Height);
  logic.chkLink.Checked = Result.Link;
  logic.updRotate.SetPosition(Result.Rotate);
  logic.updFeathering.SetPosition(Result.Feathering);
  logic.Trackbar.SetPosition(Result.Trackbar);
  // The second colour's state follows the gradient item; the sizes are
  // taken as they come.
  logic.ControlChange(bpcGradient);
  logic.Apply(Result.ApplyAll);
}

// Slider modes without a kRetouchSliders entry still get a word here. Any unlisted mode reads as
// opacity.
TVXMsg TVXBrushPropsLogic::TrackbarWord() const {
  switch (fTrackbarMode) {
    case vxtbEraserOpacity: return VXMsg_EraserOpacity;
    case vxtbTolerance: return VXMsg_Tolerance;
    case vxtbSmudge: return VXMsg_SmudgePressure;
    case vxtbSmudge + 1: return VXMsg_BlurRadius;
    case vxtbSmudge + 2:
    case vxtbSmudge + 3: return VXMsg_Intensity;
    case vxtbSmudge + 4: return VXMsg_SmoothRadius;
    case vxtbPixelize: return VXMsg_BlockSize;
    case vxtbSmudge + 6: return VXMsg_Brightness;
    case vxtbSmudge + 7: return VXMsg_Saturation;
    case vxtbSwirl: return VXMsg_Rotation;
    default: return VXMsg_Opacity;
  }
}

std::string TVXBrushPropsLogic::TrackbarHint() const {
  return VXWord(TrackbarWord()) + ": " + std::to_string(Trackbar.Position);
}

std::vector<std::string> TVXBrushPropsLogic::ShapeItems() const {
  std::vector<std::string> items{VXWord(VXMsg_Circle), VXWord(VXMsg_Rectangle)};
  // The rounded rectangle is listed unless Tag is 1, matching the item indexes LoadFromTool
  // allowed.
  if (cmbBrushShape.Tag != 1) items.push_back(VXWord(VXMsg_RoundRect));
  return items;
}

std::vector<std::string> TVXBrushPropsLogic::GradientItems() {
  // An item's position is the index that ApplyToTool and BuildPreview cast to TVXGDIPlusGradient,
  // and position 0 is the "None" that makes a brush solid.
  return {VXWord(VXMsg_None),         VXWord(VXMsg_Horizontal),       VXWord(VXMsg_Vertical),
          VXWord(VXMsg_HorzCenter),   VXWord(VXMsg_VertCenter),       VXWord(VXMsg_Diagonal),
          VXWord(VXMsg_Diagonal) + " 2", VXWord(VXMsg_DiagCenter),    VXWord(VXMsg_DiagCenter) + " 2",
          VXWord(VXMsg_Left),         VXWord(VXMsg_Right),            VXWord(VXMsg_Top),
          VXWord(VXMsg_Bottom),       VXWord(VXMsg_TopLeft),          VXWord(VXMsg_TopRight),
          VXWord(VXMsg_BottomLeft),   VXWord(VXMsg_BottomRight)};
}

}  // namespace vexilo
