#include "tools/vx_brush_tool.h"

namespace vexilo {

TVXBrushToolInteraction::TVXBrushToolInteraction(TVexiloView* Parent) : TVXCursorToolInteraction(Parent) {}

TVXBrushToolInteraction::~TVXBrushToolInteraction() = default;

}  // namespace vexilo
