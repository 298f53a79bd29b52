/*
 * Holds the brush tool's option setters. Each one checks or clamps its value. Fill, rotation and
 * the preview flag call UpdateCursor only when the value actually changes. The brush image calls
 * UpdateCursor through its OnChanged hook. Step, density, texture limits and eraser opacity only
 * store their values.
 */
#include "tools/vx_brush_tool.h"

#include <algorithm>
#include <cmath>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"

namespace vexilo {

TVXBrushToolInteraction::TVXBrushToolInteraction(TVexiloView* Parent) : TVXCursorToolInteraction(Parent) {
  fBrushImage = std::make_unique<TVXBitmap>();
  // Loading or editing the brush image resizes the brush (with a locked size)
  // and so its outline.
  fBrushImage->OnChanged = [this](TVXBitmap*) { UpdateCursor(); };
}

TVXBrushToolInteraction::~TVXBrushToolInteraction() = default;

void TVXBrushToolInteraction::SetBrushFill(TVXBrushFill Value) {
  if (Value == fBrushFill) return;
  fBrushFill = Value;
  UpdateCursor();
}

void TVXBrushToolInteraction::SetBrushRotate(double Value) {
  if (!std::isfinite(Value)) throw EVXException("Invalid brush rotation");
  if (Value == fBrushRotate) return;
  fBrushRotate = Value;
  UpdateCursor();
}

void TVXBrushToolInteraction::SetBrushImage(std::unique_ptr<TVXBitmap> Value) {
  // The swap itself does not call UpdateCursor. A null Value leaves the brush with no image and no
  // hook.
  fBrushImage = std::move(Value);
  // The brush owns the image now: its later changes move the outline as the
  // first image's did.
  if (fBrushImage) fBrushImage->OnChanged = [this](TVXBitmap*) { UpdateCursor(); };
}

void TVXBrushToolInteraction::SetBrushStep(int Value) {
  // Negative steps are kept, down to -VXMaxBrushSize.
  fBrushStep = std::clamp(Value, -VXMaxBrushSize, VXMaxBrushSize);
}

void TVXBrushToolInteraction::SetBrushPreview(bool Value) {
  if (Value == fBrushPreview) return;
  fBrushPreview = Value;
  UpdateCursor();
}

void TVXBrushToolInteraction::SetSprayDensity(double Value) {
  if (!std::isfinite(Value)) throw EVXException("Invalid spray density");
  // Negative densities become 0, which VXSpray still turns into one dot per dab, since n = 0 and
  // its loop runs while i <= n.
  fBrushSprayDensity = std::max(0.0, Value);
}

void TVXBrushToolInteraction::SetAlphaTextureMin(int Value) { fBrushTextureAlphaMin = std::clamp(Value, 0, 255); }

void TVXBrushToolInteraction::SetAlphaTextureMax(int Value) { fBrushTextureAlphaMax = std::clamp(Value, 0, 255); }

void TVXBrushToolInteraction::SetEraserOpacity(double Value) {
  // Only NaN throws; an infinity clamps to 0 or 1.
  if (std::isnan(Value)) throw EVXException("Invalid eraser opacity");
  fEraserOpacity = std::clamp(Value, 0.0, 1.0);
}

}  // namespace vexilo
