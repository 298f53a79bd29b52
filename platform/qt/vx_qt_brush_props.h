// The brush properties dialog on Qt: TVXBrushProps, a modal form whose
// controls mirror TVXBrushPropsLogic (tools/vx_brush_props.h), which makes all
// of its decisions; the colour button it uses; and the reader behind its
// "Load Image..." button.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "tools/vx_brush_props.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vexilo {

class TVexiloView;
class TVXBitmap;
class TVXQtHostWidget;

// A button that shows its colour and lets the user pick another with Qt's
// colour dialog.
class TVXColorButton : public QPushButton {
  Q_OBJECT
 public:
  explicit TVXColorButton(QWidget* parent = nullptr);

  TColor SelectedColor() const { return fSelectedColor; }
  // Raises OnChange when the colour differs.
  void SetSelectedColor(TColor Value);
  // Opens the colour dialog; the colour changes when the user confirms.
  void PickColor();

  std::function<void(TVXColorButton* Sender)> OnChange;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TColor fSelectedColor = clBlack;
};

// The gradient list: each item, and the closed box, shows a sample of its
// gradient between two colours beside its name.
class TVXGradientCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TVXGradientCombo(QWidget* parent = nullptr);
  // The colours of the samples.
  std::function<void(TColor& Color1, TColor& Color2)> OnGetColors;
  static constexpr int ItemHeight = 22;
  // Draws item Index (its gradient, its text) into Rect.
  void DrawItem(QPainter& p, const QRect& Rect, int Index, bool Selected, bool Enabled) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// The most bytes a decoded brush image may take (32 bits a pixel): a file
// whose size asks for more is refused before it is decoded.
constexpr int64_t VXQtBrushImageLimit = int64_t(64) << 20;

// Reads an image file with Qt's image readers into Dest: 24-bit, with an
// alpha channel when the file has one. Decoding is refused beyond MaxBytes.
// On failure Dest keeps what it held and Error says why.
bool VXQtReadImageFile(const QString& FileName, TVXBitmap& Dest, QString& Error,
                       int64_t MaxBytes = VXQtBrushImageLimit);

class TVXBrushProps : public QDialog {
  Q_OBJECT
 public:
  // The form for View's active brush-like tool, loaded from it.
  explicit TVXBrushProps(TVexiloView* View, QWidget* parent = nullptr);
  ~TVXBrushProps() override;

  // Runs the form modally for View; after OK writes the settings (to every
  // brush-like tool with ApplyAll) and returns true.
  static bool ShowProperties(TVexiloView* VXView, bool ApplyAll);
  // Makes ShowProperties the process's brush properties dialog (the first
  // call only; the Qt host calls it when its first window is made).
  static void Install();

  TVXBrushPropsLogic& Logic() { return fLogic; }
  // The image view of the preview.
  TVexiloView& PreviewView() { return *vxvPreview; }

  // ---- controls (owned by their Qt parents) ----
  QLabel* lblBrushProps = nullptr;
  QLabel* lblBrushShape = nullptr;
  QComboBox* cmbBrushShape = nullptr;
  QLabel* lblBrushColor = nullptr;
  TVXColorButton* btnBrushColor = nullptr;
  TVXColorButton* btnBrushColor2 = nullptr;
  QLabel* lblGradient = nullptr;
  TVXGradientCombo* cmbGradient = nullptr;
  QLabel* lblBrushWidth = nullptr;
  QSpinBox* edtBrushWidth = nullptr;  // the edit with its up-down
  QLabel* lblBrushHeight = nullptr;
  QSpinBox* edtBrushHeight = nullptr;
  QCheckBox* chkLink = nullptr;
  QGroupBox* grpPreview = nullptr;
  TVXQtHostWidget* vxvPreviewWindow = nullptr;
  QPushButton* btnLoadBrush = nullptr;
  QLabel* lblOtherProps = nullptr;
  QLabel* lblRotation = nullptr;
  QSpinBox* edtRotate = nullptr;
  QLabel* lblFeathering = nullptr;
  QSpinBox* edtFeathering = nullptr;
  QLabel* lblTrackbar = nullptr;
  QSlider* Trackbar = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // ---- handlers ----
  // The first activation: change handling starts, the first preview is drawn
  // and the words of the language in force are put in.
  void FormActivate();
  void ControlChange(TVXBrushPropsControl Sender);
  void RefreshPreview();
  void UpdateLanguage();
  // Asks for a file and loads it as the brush image.
  void btnLoadBrushClick();
  // Loads FileName as the brush image; when it cannot be read, says so in a
  // message box naming the file and the reason, and keeps the image held.
  bool LoadBrushFile(const QString& FileName);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void CreateControls();
  // The controls into the logic, and back (without raising changes).
  void ReadControls();
  void WriteControls();

  std::unique_ptr<TVexiloView> vxvPreview;
  TVXBrushPropsLogic fLogic;
  bool fUpdating = false;  // the form is writing its controls
};

}  // namespace vexilo
