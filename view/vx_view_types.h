// Enumerations and small value types of the view controls.
#pragma once

#include <cstdint>
#include <functional>

#include "base/vx_gradient.h"
#include "base/vx_types.h"

namespace vexilo {

class TVXView;

// What a bitmap-change callback is told.
enum TVXChangeType : uint8_t {
  vxctGeneral = 0,
  vxctDestroying,
  vxctImageChange,
  vxctLayerSelection,
  vxctFolderMView,
  vxctDocChange,
  vxctPageChange,
  vxctSelection,
  vxctView,
  vxctMouseClickPos,
};

// Why the next Update happens.
enum TVXUpdateReason : uint8_t {
  vxurDefault = 0,
  vxurScrolled,
  vxurZoomed,
  vxurSelectionChanged,
  vxurComponentStuffChanged,
  vxurImageEdited,
  vxurIO,
};

// Coordinate base of selections.
enum TVXSelectionBase : uint8_t { vxsbClientArea = 0, vxsbBitmap = 1 };

enum TVXDisplayOption : uint8_t {
  vxdoDisableAutoFitWhenZoom = 0,
  vxdoMaintainAROnZoomSelect,
  vxdoPaintWhenOffScreen,
};
using TVXDisplayOptions = TVXSet<TVXDisplayOption, 8>;

// How the view treats its layers and the changes made to them.
enum TVXLayerOption : uint8_t {
  loAutoUndoChangesByUser = 0,  // the tools save an undo step before changing the image
};
using TVXLayerOptions = TVXSet<TVXLayerOption, 32>;

inline TVXLayerOptions DefaultLayerOptions() { return TVXLayerOptions{loAutoUndoChangesByUser}; }

// Modifier keys the view treats as held whatever the keyboard says.
enum TVXShiftLock : uint8_t {
  vxssShift_FastMove = 0,   // arrow keys scroll as with SHIFT
  vxssShift_MoveSnapping,   // brush strokes snap as with SHIFT
  vxssAlt_InvertWheel,      // the wheel acts as with ALT
};
using TVXShiftLocks = TVXSet<TVXShiftLock, 8>;

// The outline the view draws around the mouse (the brush shows its size with it).
enum TVXCursorShape : uint8_t { vxcsDefault = 0, vxcsCircle, vxcsRectangle, vxcsRoundRect, vxcsCustom };

enum TVXBackgroundStyle : uint8_t {
  vxbsSolid = 0,
  vxbsHorizontal,
  vxbsVertical,
  vxbsFDiagonal,
  vxbsBDiagonal,
  vxbsCross,
  vxbsDiagCross,
  vxbsChessboard,
  vxbsDiagonals,
  vxbsCropped,
  vxbsCropShadow,
  vxbsGradient,
  vxbsSoftShadow,
  vxbsPhotoLike,
  vxbsBlurredImage,
  vxbsPaper,
  vxbsMetal,
};

enum TVXWallpaperStyle : uint8_t { vxwoNormal = 0, vxwoStretch, vxwoTile };

// Direction of a background gradient: vertical, or horizontal for every other
// direction.
using TVXGradientDirection = TVXGDIPlusGradient;

// Events of the view. Sender is the view that raises them.
using TVXNotifyEvent = std::function<void(TVXView* Sender)>;
using TVXImageChangeExEvent = std::function<void(TVXView* Sender, int ChangeSource)>;
using TVXSetCursorEvent = std::function<void(TVXView* Sender, TCursor& Cursor)>;
using TVXBitmapChangeEvent = std::function<void(TVXView* Sender, TVXChangeType Change)>;
// The control's mouse and key events, raised first by each handler.
using TVXMouseEvent = std::function<void(TVXView* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TVXMouseMoveEvent = std::function<void(TVXView* Sender, TShiftState Shift, int X, int Y)>;
using TVXKeyEvent = std::function<void(TVXView* Sender, uint16_t& Key, TShiftState Shift)>;
// The wheel before the view acts on it; Handled = true keeps the view out.
using TVXMouseWheelEvent =
    std::function<void(TVXView* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TVXMouseWheelUpDownEvent = std::function<void(TVXView* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Navigation: a step or wheel zoom about to be applied (the handler may change
// it), and the end of a smooth scroll or zoom.
using TVXZoomEvent = std::function<void(TVXView* Sender, double& NewZoom)>;
enum TVXSmoothTask : uint8_t { vxstScroll = 0, vxstZoom };
using TVXFinishSmoothTaskEvent = std::function<void(TVXView* Sender, TVXSmoothTask Task)>;
// An arrow key before the view scrolls with it; Handled = true takes it.
using TVXSpecialKeyEvent = std::function<void(TVXView* Sender, uint16_t CharCode, TShiftState Shift, bool& Handled)>;

}  // namespace vexilo
