// TMainForm: the pointer pad's one window. The image view fills the client
// area left of a side panel; the panel's upper part reports pen events, its
// lower part holds the paint options and two commands. The canvas always has
// the size of the view's client area.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "platform/vx_host.h"
#include "view/vx_pointer_types.h"

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace vexilo {

class TAutoSizeLabel;
class TFlagList;
class TPenMonitor;
class TVexiloView;
class TVXQtHostWidget;

// Posted to the form after every size change: fit the canvas to the view.
constexpr uint32_t WM_UPDATEBITMAPSIZE = WM_USER + 1;

class TMainForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int DesignClientWidth = 877;
  static constexpr int DesignClientHeight = 832;
  static constexpr int PanelWidth = 261;

  explicit TMainForm(QWidget* parent = nullptr);

  // The smallest client size at which the whole side panel shows and none of
  // its controls overlap: the panel's width, and its height with the log at
  // the least height its frame and one line need. The view may shrink away.
  QSize MinimumClientSize() const;
  ~TMainForm() override;

  // ---- controls (widgets are owned by their Qt parents, the view by the form) ----
  std::unique_ptr<TVexiloView> VexiloView1;
  TVXQtHostWidget* VexiloView1Window = nullptr;  // the view's window
  QFrame* Panel1 = nullptr;
  TAutoSizeLabel* Label1 = nullptr;
  TFlagList* cbxFlags = nullptr;
  TAutoSizeLabel* lblPosXcap = nullptr;
  TAutoSizeLabel* lblPosX = nullptr;
  TAutoSizeLabel* lblPosYcap = nullptr;
  TAutoSizeLabel* lblPosY = nullptr;
  TAutoSizeLabel* lblPressureCap = nullptr;
  TAutoSizeLabel* lblPressure = nullptr;
  TAutoSizeLabel* lblRotationCap = nullptr;
  TAutoSizeLabel* lblRotation = nullptr;
  TAutoSizeLabel* lblTiltYcap = nullptr;
  TAutoSizeLabel* lblTiltY = nullptr;
  TAutoSizeLabel* lblTiltX = nullptr;
  TAutoSizeLabel* lblTiltXcap = nullptr;
  TAutoSizeLabel* lblStateC = nullptr;
  TAutoSizeLabel* lblState = nullptr;
  TAutoSizeLabel* Label2 = nullptr;
  TAutoSizeLabel* Label3 = nullptr;
  TAutoSizeLabel* Label4 = nullptr;
  QPlainTextEdit* memLog = nullptr;
  TAutoSizeLabel* Label5 = nullptr;
  QCheckBox* chkSizeEffect = nullptr;
  QCheckBox* chkOpacityEffect = nullptr;
  QCheckBox* chkRightClickErase = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  // The "Pen Monitor" window (a window of its own, owned by the form), made
  // when first shown.
  TPenMonitor* PenMonitor = nullptr;

  // ---- handlers ----
  void FormCreate();
  // Posts WM_UPDATEBITMAPSIZE to the form's own queue and returns.
  void FormResize();
  // Resizes the canvas to the view's client size (centred, black, opaque).
  void WMUpdateBitmapSize();
  void chkOpacityEffectClick();
  void Button1Click();
  void Button2Click();
  // F12: shows the Pen Monitor beside the pad, or hides it.
  void TogglePenMonitor();
  void ShowPenMonitor(bool show);
  // The view's OnPointerEx: the read-outs of the last pen event and a log
  // line for each change of its kind or button. Changes none of the var
  // arguments, so the tools get what the view computed.
  void VexiloView1PointerEx(TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button, TShiftState& Shift, int X,
                            int Y, int Pressure, TVXPointerFlags Flags, const tagPOINTER_PEN_INFO& Info);

 protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  // The stored layout: controls, captions, places, tab order.
  void CreateControls();
  // The view's stored properties.
  void LoadViewLayout();
  // Anchors: the panel on the right edge, the view filling the rest, the log
  // growing with the height, the paint options following the bottom edge.
  void AlignControls();

  // ---- paint options (the brush and undo settings) ----
  // Start-up settings that FormCreate applies before the canvas is blanked.
  void ApplyStartupSettingsBeforeBlank();
  // Start-up settings that FormCreate applies after the canvas is blanked.
  void ApplyStartupSettingsAfterBlank();
  // Copies the check boxes into the brush tool and selects the brush.
  void UpdatePaintOptions();

  // ---- pointer read-outs ----
  QStringList fPendingErrors;  // view errors waiting for their message box
  QString fLastLog;  // the log text of the previous pen event
};

}  // namespace vexilo
