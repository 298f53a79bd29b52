// The view's interaction modes: what a mouse drag does (MouseInteractGeneral)
// and which groups of keys the view and its tools take (KeyInteract).
#pragma once

#include <cstdint>
#include <functional>

#include "base/vx_types.h"

namespace vexilo {

class TVXView;

enum TVXMouseInteractItems : uint8_t {
  miZoom = 0,
  miScroll,
  miMovingScroll,
  miSelect,
  miSelectPolygon,
  miSelectCircle,
  miSelectZoom,
  miSelectMagicWand,
  miSelectLasso,
  miSelectChromaKey,
  miCropTool,         // 10
  miBrushTool,        // 11
  miCloneTool,
  miRotateTool,
  miColorFill,
  miAlphaFill,
  miMeasureLength,
  miMeasureRect,
  miMeasureEllipse,
  miMeasurePath,
  miMeasureAngle,     // 20
  miColorPicker,
  miRetouchTool,
  miSmoothZoom,
  miAdjustBlackWhite,
  miPdfSelectText,
  miPdfSelectRgn,
  miDblClickZoom,
  miTransformTool,
  miPdfSelectObject,
  miPdfSelectAnnotation,  // 30
};
constexpr int TVXMouseInteractItemsCount = 31;
static_assert(miPdfSelectAnnotation + 1 == TVXMouseInteractItemsCount);
using TVXMouseInteract = TVXSet<TVXMouseInteractItems, 32>;

// The drag in progress. The brush paints while its stroke is active; the
// other drags belong to selections, layers and the other tools.
enum TVXInteractionState : uint8_t { vxisNone = 0, vxisBrushPainting };

enum TVXKeyInteractItems : uint8_t {
  vkiScrollView = 0,
  vkiMoveSelection,
  vkiInteractiveTools,  // Enter enacts and Escape cancels the active tool
  vkiLayerEditing,
  vkiPdfViewer,
  vkiMiscellaneous,
};
using TVXKeyInteract = TVXSet<TVXKeyInteractItems, 8>;

// The default: every group (63).
inline TVXKeyInteract AllKeyInteract() {
  return TVXKeyInteract{vkiScrollView, vkiMoveSelection, vkiInteractiveTools,
                        vkiLayerEditing, vkiPdfViewer, vkiMiscellaneous};
}

// A key pressed (KeyDown true) or released; KeyData is the key message's
// second parameter (repeat count, scan code and flags).
using TVXVirtualKeyEvent =
    std::function<void(TVXView* Sender, uint32_t VirtualKey, uint32_t KeyData, bool KeyDown)>;

}  // namespace vexilo
