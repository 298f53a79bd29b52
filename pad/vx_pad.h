// TVXPad: the pointer pad's canvas and paint options without its widgets.
// The pad's window (app/main_form.*) and the headless replay of a recorded
// session (session/) both drive the view through it, so a session replayed
// without a screen paints what the window painted.
#pragma once

#include "tools/vx_brush_props.h"

namespace vexilo {

class TVexiloView;

// The panel's three check boxes.
struct TVXPadOptions {
  bool OpacityEffect = true;    // pressure affects the brush's opacity (else only with CTRL)
  bool SizeEffect = false;      // pressure affects the brush's size (else only with ALT)
  bool RightClickErase = true;  // the pen's barrel button and the right mouse button erase
  bool operator==(const TVXPadOptions&) const = default;
};

class TVXPad {
 public:
  // The view's place in the pad's stored layout.
  static constexpr int DesignViewWidth = 616;
  static constexpr int DesignViewHeight = 832;

  explicit TVXPad(TVexiloView& View) : fView(View) {}

  TVexiloView& View() const { return fView; }
  // The view's stored properties (it is loading meanwhile).
  void LoadViewLayout();
  // What the pad does once the view has its window: the brush, the undo
  // history and a blank canvas, with Options() applied.
  void Create();
  // The check boxes into the brush tool; the brush becomes the mouse's tool.
  void SetOptions(const TVXPadOptions& Options);
  const TVXPadOptions& Options() const { return fOptions; }
  // The canvas takes the view's client size, centred, the new area black and
  // opaque. False when nothing changed: the sizes match already, or the view
  // is squeezed to nothing (the drawing is kept rather than thrown away).
  // Throws EVXException when the canvas cannot have the size.
  bool FitCanvas();
  // The Clear button.
  void Clear();
  // The brush properties dialog confirmed with these controls.
  void ApplyBrushProps(const TVXBrushPropsResult& Result);

 private:
  TVexiloView& fView;
  TVXPadOptions fOptions;
};

}  // namespace vexilo
