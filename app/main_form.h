// TMainForm: the pointer pad's one window. The image view fills the client
// area left of a side panel; the panel's upper part reports pen events, its
// lower part holds the paint options and two commands. The canvas always has
// the size of the view's client area.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vx_host.h"
#include "session/vx_session_event.h"
#include "view/vx_pointer_types.h"

class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace vexilo {

class TAutoSizeLabel;
class TFlagList;
class TPenMonitor;
class TVexiloView;
class TVXQtHostWidget;
class TVXPad;
class TVXReplayHost;
class TVXSessionRecorder;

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
  // Ctrl+S: asks for a file name (Qt's file dialog) and saves the canvas as
  // PNG; a failed write is shown in a message box.
  void SaveCanvas();
  // The view's OnPointerEx: the read-outs of the last pen event and a log
  // line for each change of its kind or button. Changes none of the var
  // arguments, so the tools get what the view computed.
  void VexiloView1PointerEx(TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button, TShiftState& Shift, int X,
                            int Y, int Pressure, TVXPointerFlags Flags, const tagPOINTER_PEN_INFO& Info);

  // The canvas as a PNG file, written in full or not at all (an existing
  // file is replaced only by a complete one). Empty on success, else why not.
  QString SaveCanvasTo(const QString& FileName) const;

  // The pad's canvas and paint options, shared with the headless replay.
  TVXPad& Pad() const { return *fPad; }

  // ---- recording and replaying the session ----
  // Records everything that reaches the view from now on, and the panel's
  // commands, into FileName. Throws EVXException when the file cannot be
  // created. Start it before the window is shown, so that the recording
  // holds the whole session.
  void StartRecording(const QString& FileName);
  // Writes the end line and closes the recording; throws EVXException when
  // the file could not be written. Nothing happens when none is running.
  void FinishRecording();
  TVXSessionRecorder* Recorder() const { return fRecorder.get(); }
  // Plays Events back in the view at their original pace: the window's events
  // through the view's window, the panel's commands through the panel. The
  // user's input to the view and the panel waits until the end.
  void StartReplay(std::vector<TVXSessionEvent> Events);
  bool Replaying() const { return fReplayHost != nullptr; }
  // Called once the last event of a replay has been applied.
  std::function<void()> OnReplayFinished;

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

  // Copies the check boxes into the pad's paint options.
  void UpdatePaintOptions();

  // Applies the events of the replay that are due, and waits for the next.
  void ReplayStep();
  void ApplyReplayEvent(const TVXSessionEvent& Event);
  void EndReplay();
  // An error of the view: shown once the event that raised it has ended.
  void ShowError(const QString& Message);

  std::unique_ptr<TVXPad> fPad;
  QString fLastSavedName;  // where Ctrl+S saved last
  std::unique_ptr<TVXSessionRecorder> fRecorder;
  // The dialog's controls when the user last confirmed the brush properties.
  std::optional<TVXBrushPropsResult> fBrushResult;
  std::unique_ptr<TVXReplayHost> fReplayHost;
  std::vector<TVXSessionEvent> fReplayEvents;
  size_t fReplayNext = 0;
  QElapsedTimer fReplayClock;
  QTimer* fReplayTimer = nullptr;

  // ---- pointer read-outs ----
  QStringList fPendingErrors;  // view errors waiting for their message box
  QString fLastLog;  // the log text of the previous pen event
};

}  // namespace vexilo
