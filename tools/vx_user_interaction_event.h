// What the tools tell the application through the view's OnUserInteraction
// event: one value per step of each tool's work.
#pragma once

#include <cstdint>
#include <functional>

namespace vexilo {

// Declared only for the callback's Sender; the view passes itself, a TVexiloView, which derives
// from TVXView.
class TVXView;

// Values are implicit and consecutive from 0, and the trailing numbers mark the first value of
// each group, so inserting an entry shifts every later value.
enum TVXUserInteractionEvent : uint8_t {
  vxiCropCreating,             // 0
  vxiCropSizing,
  vxiCropMoving,
  vxiCropRotating,
  vxiCropEnacted,
  vxiCropCanceled,
  vxiPaintStart,               // 6: the brush
  vxiPainting,
  vxiPaintEnd,
  vxiPaintCanceled,
  vxiCloneStart,               // 10
  vxiCloning,
  vxiCloneEnd,
  vxiCloneCanceled,
  vxiRetouchStart,             // 14
  vxiRetouching,
  vxiRetouchEnd,
  vxiRetouchCanceled,
  // This group has five values, 18 to 22, because vxiFlipped sits between End and Canceled.
  vxiRotateStart,              // 18
  vxiRotating,
  vxiRotateEnd,
  vxiFlipped,
  vxiRotateCanceled,
  vxiLayerCreateStart,         // 23
  vxiLayerCreating,
  vxiLayerCreateEnacted,
  vxiLayerCreateCanceled,
  vxiLayerPointsStart,         // 27
  vxiLayerPointAdded,
  vxiLayerPointMoving,
  vxiLayerPointRemoved,
  vxiLayerPointsCreated,
  vxiLayerPointsEdited,
  vxiLayerPointsCanceled,
  vxiMeasuringLength,          // 34
  vxiMeasuringArea,
  vxiColorFill,                // 36
  vxiAlphaFill,
  vxiColorPickerHover,
  vxiColorPickerClick,
  vxiPdfAction,                // 40
  vxiPdfDocChanged,
  vxiPdfPageChanged,
  vxiPdfFormChanged,
  vxiPdfFieldChanged,
  vxiPdfDocLoaded,
  vxiPdfPageLoaded,
  vxiPdfError,
  vxiPdfViewChanged,
  vxiPdfSelChanged,
  vxiPdfClickedLink,           // 50
  vxiPdfClickedPageLink,
  vxiPdfFieldEnter,
  vxiPdfFieldLeave,
  vxiPdfHoverText,
  vxiPdfHoverLink,
  vxiPdfHoverPageLink,
  vxiPdfHoverField,
  vxiPdfHoverOther,
  vxiPdfPrintPage,
  vxiPdfPrintEnd,              // 60
  vxiPDFObjectSelected,
  vxiPDFObjectMoved,
  vxiPDFObjectSized,
  vxiPDFObjectAdded,
  vxiPDFObjectRemoved,
  vxiPDFAnnotationSelected,
  vxiPDFAnnotationMoved,
  vxiPDFAnnotationSized,
  vxiPDFAnnotationRemoved,
  vxiTransformCreating,        // 70
  vxiTransforming,
  vxiTransformEnacted,
  vxiTransformCanceled,        // 73
};

// One more than the last value: 0 to 73 gives 74. The assert checks only vxiTransformCanceled's
// position, so an entry added after it must update both this constant and the name in the assert.
constexpr int TVXUserInteractionEventCount = 74;
static_assert(vxiTransformCanceled + 1 == TVXUserInteractionEventCount);

// Sender is the view that owns the interaction; Info is 0 unless a tool says
// otherwise.
using TVXUserInteractionNotify =
    std::function<void(TVXView* Sender, TVXUserInteractionEvent Event, int Info)>;

}  // namespace vexilo
