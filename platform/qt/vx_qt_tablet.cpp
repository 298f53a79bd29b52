#include "platform/qt/vx_qt_tablet.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/vx_math.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/vx_pen_monitor_log.h"

namespace vexilo {

namespace {

// penFlags and penMask of the pen record.
constexpr uint32_t PEN_FLAG_BARREL = 0x1;
constexpr uint32_t PEN_FLAG_INVERTED = 0x2;
constexpr uint32_t PEN_FLAG_ERASER = 0x4;
constexpr uint32_t PEN_MASK_PRESSURE = 0x1;
constexpr uint32_t PEN_MASK_ROTATION = 0x2;
constexpr uint32_t PEN_MASK_TILT_X = 0x4;
constexpr uint32_t PEN_MASK_TILT_Y = 0x8;

// Every update of a pen: it is the primary pointer of its kind and meant.
constexpr uint16_t kPenAlways = POINTER_MESSAGE_FLAG_PRIMARY | POINTER_MESSAGE_FLAG_CONFIDENCE;

int ScreenCoordinate(qreal v) {
  // The pixel the point lies in, kept where the message's 16 bits can hold
  // it. A device position made of a logical one divided by the scale comes
  // back a hair short of its pixel: the tolerance takes that back.
  return int(Clamp<int64_t>(Round(std::floor(Extended(v) + 1e-6L)), INT16_MIN, INT16_MAX));
}

}  // namespace

TVXQtPenUpdate VXQtPenUpdate(const QTabletEvent& e, TVXQtPenTool& tool) {
  return VXQtPenUpdate(e, tool, e.globalPosition());
}

TVXQtPenUpdate VXQtPenUpdate(const QTabletEvent& e, TVXQtPenTool& tool, const QPointF& screen) {
  const Qt::MouseButtons buttons = e.buttons();
  const bool eraser = e.pointerType() == QPointingDevice::PointerType::Eraser;
  const bool contact = buttons.testFlag(Qt::LeftButton);
  const bool barrel1 = buttons.testFlag(Qt::MiddleButton);
  const bool barrel2 = buttons.testFlag(Qt::RightButton);

  TVXQtPenUpdate u;
  u.PointerId = tool.PointerId;
  u.Flags = kPenAlways | POINTER_MESSAGE_FLAG_INRANGE;
  if (tool.Fresh) u.Flags |= POINTER_MESSAGE_FLAG_NEW;
  if (contact) {
    u.Flags |= POINTER_MESSAGE_FLAG_INCONTACT | POINTER_MESSAGE_FLAG_FIRSTBUTTON;
    if (barrel1 || eraser) u.Flags |= POINTER_MESSAGE_FLAG_SECONDBUTTON;
    if (barrel2) u.Flags |= POINTER_MESSAGE_FLAG_THIRDBUTTON;
  }
  u.Screen = TPoint{ScreenCoordinate(screen.x()), ScreenCoordinate(screen.y())};

  tagPOINTER_PEN_INFO& pen = u.Pen;
  pen.pointerInfo.pointerType = PT_PEN;
  pen.pointerInfo.pointerId = u.PointerId;
  pen.pointerInfo.pointerFlags = u.Flags;
  pen.pointerInfo.ptPixelLocation = u.Screen;
  pen.pointerInfo.ptPixelLocationRaw = u.Screen;
  pen.pointerInfo.dwTime = uint32_t(e.timestamp());
  if (barrel1 || barrel2) pen.penFlags |= PEN_FLAG_BARREL;
  if (eraser) pen.penFlags |= contact ? PEN_FLAG_INVERTED | PEN_FLAG_ERASER : PEN_FLAG_INVERTED;

  const QInputDevice::Capabilities caps =
      e.pointingDevice() ? e.pointingDevice()->capabilities() : QInputDevice::Capabilities();
  if (caps.testFlag(QInputDevice::Capability::Pressure)) pen.penMask |= PEN_MASK_PRESSURE;
  if (caps.testFlag(QInputDevice::Capability::Rotation)) pen.penMask |= PEN_MASK_ROTATION;
  if (caps.testFlag(QInputDevice::Capability::XTilt)) pen.penMask |= PEN_MASK_TILT_X;
  if (caps.testFlag(QInputDevice::Capability::YTilt)) pen.penMask |= PEN_MASK_TILT_Y;
  // A NaN from a driver counts as nothing (Round gives 0).
  pen.pressure = uint32_t(Clamp<int64_t>(Round(Extended(e.pressure()) * 1024), 0, 1024));
  pen.tiltX = int32_t(Clamp<int64_t>(Round(Extended(e.xTilt())), -90, 90));
  pen.tiltY = int32_t(Clamp<int64_t>(Round(Extended(e.yTilt())), -90, 90));
  // Qt turns to the right with positive degrees up to 180, to the left with
  // negative ones: clockwise, as the record counts it.
  pen.rotation = uint32_t(((Round(Extended(e.rotation())) % 360) + 360) % 360);

  if (contact) u.Buttons |= VXPenButtonTip;
  if (barrel1) u.Buttons |= VXPenButtonBarrel1;
  if (barrel2) u.Buttons |= VXPenButtonBarrel2;
  // Z is the hover distance on the devices that report it; a NaN is none.
  if (caps.testFlag(QInputDevice::Capability::ZPosition) && std::isfinite(e.z())) {
    u.HasZ = true;
    u.Z = float(std::clamp<qreal>(e.z(), -1e6, 1e6));
  }

  tool.Fresh = false;
  tool.InContact = contact;
  tool.Last = u;
  return u;
}

TVXQtPenUpdate VXQtPenLeftRange(TVXQtPenTool& tool) {
  TVXQtPenUpdate u = tool.Last;
  u.PointerId = tool.PointerId;
  // Leaving while touching: the stroke ends without a release.
  u.Flags = kPenAlways | (tool.InContact ? POINTER_MESSAGE_FLAG_CANCELED : 0);
  u.Pen.pointerInfo.pointerId = u.PointerId;
  u.Pen.pointerInfo.pointerFlags = u.Flags;
  u.Pen.pressure = 0;
  u.Pen.penFlags = 0;
  u.Buttons = 0;
  u.HasZ = false;
  tool.Fresh = true;
  tool.InContact = false;
  tool.Last = u;
  return u;
}

int VXQtPenDeviceCount() {
  if (QCoreApplication::instance() == nullptr) return 0;
  int n = 0;
  for (const QInputDevice* d : QInputDevice::devices()) {
    switch (d->type()) {
      case QInputDevice::DeviceType::Stylus:
      case QInputDevice::DeviceType::Airbrush:
      case QInputDevice::DeviceType::Puck: ++n; break;
      default: break;
    }
  }
  return n;
}

namespace {

// A device name as the window system gives it may end in control characters
// (X11 names have been seen with a stray one): shown without them.
QString PrintableName(const QString& name) {
  QString out;
  for (const QChar c : name)
    if (c.isPrint()) out += c;
  out = out.trimmed();
  return out.isEmpty() ? QStringLiteral("(unnamed)") : out;
}

}  // namespace

QString VXQtNoPenReason() {
  if (QCoreApplication::instance() == nullptr) return QStringLiteral("the program has no window system connection");
  if (VXQtPenDeviceCount() > 0) return QString();
  const QString platform = QGuiApplication::platformName();
  const QList<const QInputDevice*> devices = QInputDevice::devices();
  if (devices.isEmpty())
    return QStringLiteral("the window system (Qt platform \"%1\") reports no input devices at all").arg(platform);
  QStringList names;
  for (const QInputDevice* d : devices) names << PrintableName(d->name());
  return QStringLiteral("none of the %1 input devices the window system (Qt platform \"%2\") reports is a pen, "
                        "eraser or puck: %3")
      .arg(devices.size())
      .arg(platform, names.join(QStringLiteral(", ")));
}

// ---- the application's tools ----

TVXQtTablet::TVXQtTablet(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("vexilo_tablet"));
  parent->installEventFilter(this);
}

TVXQtTablet* TVXQtTablet::Instance() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return nullptr;
  // A child of the application: it goes with it, and a new application gets a new one.
  if (auto* t = app->findChild<TVXQtTablet*>(QStringLiteral("vexilo_tablet"), Qt::FindDirectChildrenOnly)) return t;
  return std::make_unique<TVXQtTablet>(app).release();  // owned by the application
}

TVXQtTablet::TEntry& TVXQtTablet::Entry(const QPointingDevice* device) {
  auto [it, added] = fTools.try_emplace(device);
  if (added) {
    if (device != nullptr) it->second.Name = PrintableName(device->name());
    it->second.Tool.PointerId = fNextPointerId;
    fNextPointerId = fNextPointerId == UINT16_MAX ? 1 : uint16_t(fNextPointerId + 1);
  }
  return it->second;
}

QString TVXQtTablet::DeviceName(uint16_t pointerId) const {
  for (const auto& [device, entry] : fTools)
    if (entry.Tool.PointerId == pointerId) return entry.Name;
  return QString();
}

TVXQtPenUpdate TVXQtTablet::Map(const QTabletEvent& e, TVXQtHostWidget* host) {
  TEntry& entry = Entry(e.pointingDevice());
  entry.Host = host;
  if (host == nullptr) return VXQtPenUpdate(e, entry.Tool);
  QPointF local = e.position();
  const TWindowEvent& w = fWindowEvent;
  if (w.Window != nullptr && w.Window == host->window()->windowHandle() && w.Device == e.pointingDevice() &&
      w.Timestamp == e.timestamp() && w.Type == e.type())
    local = host->WindowToLocal(w.Position, local);
  return VXQtPenUpdate(e, entry.Tool, host->ScreenPositionAt(local));
}

bool TVXQtTablet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::TabletPress || type == QEvent::TabletMove || type == QEvent::TabletRelease) &&
      watched->isWindowType()) {
    const auto* t = static_cast<QTabletEvent*>(event);
    fWindowEvent = TWindowEvent{static_cast<QWindow*>(watched), t->pointingDevice(), t->timestamp(), int(type),
                                t->position()};
    return false;
  }
  if (watched != parent() || (type != QEvent::TabletEnterProximity && type != QEvent::TabletLeaveProximity))
    return false;
  TEntry& entry = Entry(static_cast<QTabletEvent*>(event)->pointingDevice());
  if (type == QEvent::TabletEnterProximity) {
    entry.Tool.Fresh = true;
    return false;
  }
  const TVXQtPenUpdate u = VXQtPenLeftRange(entry.Tool);
  if (TVXQtHostWidget* host = entry.Host) host->PenUpdate(u);
  entry.Host = nullptr;
  return false;
}

}  // namespace vexilo
