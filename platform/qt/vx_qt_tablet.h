// Qt's tablet events as the pen pointer updates the view expects: message
// flags, a screen position and a pen record with the window system's layout.
// The same mapping serves X11 and Wayland; Qt hides their differences.
//
//   proximity enter         the tool's next update carries "new"
//   press / move / release  "in range"; the tip touching (Qt's left button)
//                           gives "in contact" and the first button
//   barrel buttons          Qt's middle button (the first barrel button) the
//                           second button, its right button the third, both
//                           only while touching, as for a pen on Windows
//   eraser end              the second button while touching, so it erases
//   proximity leave         one update without "in range" (canceled when the
//                           tool was still touching), to the window that had
//                           the tool last
//
// Pressure becomes 0..1024, the tilts whole degrees (-90..90) and the
// rotation 0..359 degrees clockwise. Positions are device pixels, as the
// view counts them at any scale factor.
#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <cstdint>
#include <map>

#include "base/vx_types.h"
#include "platform/vx_pointer_info.h"

class QPointingDevice;
class QWindow;
class QTabletEvent;

namespace vexilo {

class TVXQtHostWidget;

// One pointer update: the message's pointer id and flags, its screen position
// (within the signed 16-bit range the message holds) and the pen record.
struct TVXQtPenUpdate {
  uint16_t PointerId = 0;
  uint16_t Flags = 0;
  TPoint Screen;
  tagPOINTER_PEN_INFO Pen;
  // For a pen monitor: the tip and barrel buttons as held (VXPenButton*,
  // in the air too) and the hover distance where the device reports one.
  uint8_t Buttons = 0;
  bool HasZ = false;
  float Z = 0;
};

// What is known of one tool (a stylus, or the eraser end) between its events.
struct TVXQtPenTool {
  uint16_t PointerId = 1;
  bool Fresh = true;       // the next update is the first since the tool came into range
  bool InContact = false;  // the last update touched the surface
  TVXQtPenUpdate Last;
};

// The update of a tablet press, move or release of the tool at a screen
// position in device pixels (the pixel it lies in is the update's).
TVXQtPenUpdate VXQtPenUpdate(const QTabletEvent& e, TVXQtPenTool& tool, const QPointF& screen);
// The same with the event's global position as the screen position (at a
// scale factor of 1 the two agree).
TVXQtPenUpdate VXQtPenUpdate(const QTabletEvent& e, TVXQtPenTool& tool);
// The update of the tool leaving the range, at its last position.
TVXQtPenUpdate VXQtPenLeftRange(TVXQtPenTool& tool);

// The number of pen devices (styluses, erasers, pucks) Qt knows.
int VXQtPenDeviceCount();
// Why Qt knows no pen device, for a person testing a tablet; empty when it
// knows one.
QString VXQtNoPenReason();

// The tools of the application and the window each was last over. Qt sends
// proximity to the application, not to a window, so this watches it there.
class TVXQtTablet : public QObject {
  Q_OBJECT
 public:
  // The one tracker of the running application, created on first use as its
  // child; nullptr without an application.
  static TVXQtTablet* Instance();
  // Watches the application parent for proximity (use Instance).
  explicit TVXQtTablet(QObject* parent);

  // The update of a tablet event that reached host, at the device pixel
  // under the pen; host becomes the window that hears of the tool leaving
  // the range.
  TVXQtPenUpdate Map(const QTabletEvent& e, TVXQtHostWidget* host);
  // The name of the device behind a pointer id (empty when unknown).
  QString DeviceName(uint16_t pointerId) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TEntry {
    TVXQtPenTool Tool;
    QPointer<TVXQtHostWidget> Host;
    QString Name;
  };
  TEntry& Entry(const QPointingDevice* device);

  // Keyed by device address: only compared, never followed.
  std::map<const void*, TEntry> fTools;
  // The last tablet event as its window got it. Qt hands the widget a
  // position rounded through the screen's logical pixels (half a device
  // pixel off at a fractional scale); the window's own keeps the fraction.
  struct TWindowEvent {
    QPointer<QWindow> Window;
    const void* Device = nullptr;
    quint64 Timestamp = 0;
    int Type = 0;
    QPointF Position;  // in the window, logical
  } fWindowEvent;
  uint16_t fNextPointerId = 1;
};

}  // namespace vexilo
