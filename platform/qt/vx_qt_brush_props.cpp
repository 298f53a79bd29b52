/*
 * Qt widgets for the brush properties dialog: a colour button, a combo that draws gradient
 * samples, an image reader that fills a bitmap, and the dialog itself. Each control signal goes
 * through ControlChange, which reads all controls into the TVXBrushPropsLogic object and lets it
 * react. It then writes the result back while fUpdating is set, so those writes raise no new
 * changes, and rebuilds the preview shown by a TVexiloView attached to a host widget. The logic is
 * loaded at construction, but changes are handled only once the first show has activated it.
 * ShowProperties runs the dialog modally and applies the logic only on OK, and Install registers
 * it once as the program's brush dialog.
 */
#include "platform/qt/vx_qt_brush_props.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>
#include <climits>
#include <exception>

#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/vx_dialogs.h"
#include "tools/vx_brush_tip.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// Qt children are owned by their parent widget.
template <typename T, typename... Args>
T* MakeChild(QWidget* parent, Args&&... args) {
  // The parent goes in as the last constructor argument. release() hands the object to Qt's parent
  // ownership, which deletes it with the parent.
  return std::make_unique<T>(std::forward<Args>(args)..., parent).release();
}

QString Word(TVXMsg id) { return QString::fromStdString(VXWord(id)); }

QColor ToQColor(TColor c) {
  // ColorToRGB runs first so the channel macros read a plain RGB value.
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& c) { return RGBToColor(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())); }

// The colour rows of a 24-bit bitmap as an opaque image.
QImage ToQImage(const TVXBitmap& b) {
  // The bitmap rows hold blue, green, red, so each pixel's bytes are reversed for RGB888. Any
  // alpha channel of the bitmap is ignored.
  QImage img(b.Width(), b.Height(), QImage::Format_RGB888);
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* src = b.ScanLine(y);
    uint8_t* dst = img.scanLine(y);
    for (int x = 0; x < b.Width(); ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return img;
}

class TGradientItemDelegate : public QStyledItemDelegate {
 public:
  explicit TGradientItemDelegate(TVXGradientCombo* combo) : QStyledItemDelegate(combo), fCombo(combo) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    // Each popup row is drawn by the combo's own DrawItem, so the open list and the closed combo
    // look the same.
    fCombo->DrawItem(*p, option.rect, index.row(), selected, fCombo->isEnabled());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Every row gets the combo's fixed item height, whatever the style suggests.
    s.setHeight(TVXGradientCombo::ItemHeight);
    return s;
  }

 private:
  TVXGradientCombo* fCombo;
};

}  // namespace

// ---- TVXColorButton ----

TVXColorButton::TVXColorButton(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, [this] { PickColor(); });
}

void TVXColorButton::SetSelectedColor(TColor Value) {
  // Setting the same colour does nothing: no repaint and no OnChange. So WriteControls writing
  // back an unchanged colour starts nothing.
  if (Value == fSelectedColor) return;
  fSelectedColor = Value;
  update();
  if (OnChange) OnChange(this);
}

void TVXColorButton::PickColor() {
  const QColor c = QColorDialog::getColor(ToQColor(fSelectedColor), this, Word(VXMsg_SelectColor));
  // A cancelled colour dialog returns an invalid colour, and the selection is left as it was.
  if (c.isValid()) SetSelectedColor(FromQColor(c));
}

void TVXColorButton::paintEvent(QPaintEvent* e) {
  QPushButton::paintEvent(e);
  QPainter p(this);
  // The swatch sits 5 px in from the left and top and 6 px from the right and bottom, over the
  // styled button. When disabled, only its outline is drawn, in the disabled text colour.
  const QRect swatch = rect().adjusted(5, 5, -6, -6);
  if (isEnabled()) {
    p.fillRect(swatch, ToQColor(fSelectedColor));
    p.setPen(palette().color(QPalette::ButtonText));
  } else {
    p.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText));
  }
  p.drawRect(swatch);
}

// ---- TVXGradientCombo ----

TVXGradientCombo::TVXGradientCombo(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(std::make_unique<TGradientItemDelegate>(this).release());  // owned by the combo
}

void TVXGradientCombo::DrawItem(QPainter& p, const QRect& Rect, int Index, bool Selected, bool Enabled) const {
  const QPalette::ColorGroup group = Enabled ? QPalette::Normal : QPalette::Disabled;
  p.save();
  p.fillRect(Rect, palette().color(group, Selected ? QPalette::Highlight : QPalette::Base));
  TColor c1 = clBlack, c2 = clWhite;
  // The colours come from OnGetColors, which the dialog wires to its two colour buttons. Without
  // it, samples run from black to white.
  if (OnGetColors) OnGetColors(c1, c2);
  // The sample is 36 px wide, inset 3 px, and at least 1 px high however small the row is.
  const QRect sample(Rect.left() + 3, Rect.top() + 3, 36, std::max(1, Rect.height() - 6));
  // Row indexes are clamped to the known gradients. Item 0 uses c1 at both ends, so it shows a
  // flat colour.
  const int gradient = std::clamp(Index, 0, int(gpgBottomRight));
  try {
    const auto tip = VXBuildShapeTip(sample.width(), sample.height(), vxcsRectangle, 1.0, false, 0,
                                     TVXGDIPlusGradient(gradient), c1, gradient == 0 ? c1 : c2);
    QImage img = ToQImage(*tip);
    if (!Enabled) {
      // A disabled item shows a grayscale sample at half opacity. Opacity is reset afterwards so
      // the frame and text are drawn at full strength.
      img = img.convertToFormat(QImage::Format_Grayscale8);
      p.setOpacity(0.5);
    }
    p.drawImage(sample.topLeft(), img);
    p.setOpacity(1.0);
  } catch (const std::exception&) {
    // A sample that cannot be drawn leaves its place empty; the name still shows.
  }
  p.setPen(palette().color(group, QPalette::Text));
  p.drawRect(sample.adjusted(0, 0, -1, -1));
  p.setPen(palette().color(group, Selected ? QPalette::HighlightedText : QPalette::Text));
  // The text starts 36+9 = 45 px from the item's left edge, which leaves a 6 px gap after the
  // sample's right side at 3+36 = 39.
  const QRect text = Rect.adjusted(sample.width() + 9, 0, -2, 0);
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, itemText(Index));
  p.restore();
}

void TVXGradientCombo::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // The current text is cleared so the style draws only the frame and the arrow. The current item
  // is then drawn into the edit field, unselected.
  opt.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  if (currentIndex() < 0) return;
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  DrawItem(p, edit, currentIndex(), false, isEnabled());
}

// ---- reading an image ----

bool VXQtReadImageFile(const QString& FileName, TVXBitmap& Dest, QString& Error, int64_t MaxBytes) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Error = file.errorString();
    return false;
  }
  // An empty file is refused before Qt's reader ever sees it.
  if (file.size() == 0) {
    Error = QStringLiteral("The file is empty");
    return false;
  }
  QImageReader reader(&file);
  // Qt's own limit guards the decoders; ours refuses a size the header
  // announces before any decoding starts.
  const int64_t megabytes = MaxBytes / (1 << 20) + (MaxBytes % (1 << 20) > 0 ? 1 : 0);
  reader.setAllocationLimit(int(std::clamp<int64_t>(megabytes, 1, INT_MAX)));
  if (!reader.canRead()) {
    Error = QStringLiteral("The file is not an image of a known format");
    return false;
  }
  // Four bytes a pixel; compared by division, so that no product overflows.
  const auto tooLarge = [MaxBytes](const QSize& s) { return int64_t(s.width()) * s.height() > MaxBytes / 4; };
  // The header size can be invalid when the format does not state it. In that case only the check
  // after decoding applies.
  const QSize announced = reader.size();
  if (announced.isValid() && tooLarge(announced)) {
    Error = QStringLiteral("The image is too large (%1 x %2 pixels)").arg(announced.width()).arg(announced.height());
    return false;
  }
  QImage img;
  if (!reader.read(&img) || img.isNull()) {
    // The reader's words are terse ("Unable to read image data"): say what it means.
    Error = QStringLiteral("The image data is damaged or incomplete (%1)").arg(reader.errorString());
    return false;
  }
  // The decoded size is checked again because the header may not have stated it.
  if (tooLarge(img.size())) {
    Error = QStringLiteral("The image is too large (%1 x %2 pixels)").arg(img.width()).arg(img.height());
    return false;
  }
  // Whether the image has alpha is noted before converting, because ARGB32 always has an alpha
  // channel.
  const bool alpha = img.hasAlphaChannel();
  img = img.convertToFormat(QImage::Format_ARGB32);  // straight colour, as the bitmap keeps it
  if (img.isNull()) {
    Error = QStringLiteral("Not enough memory for the image");
    return false;
  }
  // The image is built in a local bitmap and assigned only once it is complete, so Dest stays as
  // it was on any failure.
  try {
    TVXBitmap b;
    if (!b.Allocate(img.width(), img.height(), vx24RGB)) {
      Error = QStringLiteral("Not enough memory for the image");
      return false;
    }
    TVXBitmap* a = alpha ? b.AlphaChannel() : nullptr;
    for (int y = 0; y < img.height(); ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      uint8_t* dst = b.ScanLine(y);
      uint8_t* da = a ? a->ScanLine(y) : nullptr;
      for (int x = 0; x < img.width(); ++x) {
        // Bytes are stored blue, green, red, the same order ToQImage reads them back in.
        dst[3 * x] = uint8_t(qBlue(src[x]));
        dst[3 * x + 1] = uint8_t(qGreen(src[x]));
        dst[3 * x + 2] = uint8_t(qRed(src[x]));
        if (da) da[x] = uint8_t(qAlpha(src[x]));
      }
    }
    Dest.Assign(&b);
  } catch (const std::exception& ex) {
    // An exception thrown while building the bitmap becomes the error text and a false result.
    Error = QString::fromUtf8(ex.what());
    return false;
  }
  return true;
}

// ---- TVXBrushProps ----

TVXBrushProps::TVXBrushProps(TVexiloView* View, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fLogic(View) {
  setWindowTitle(QStringLiteral("Brush Properties"));
  setFixedSize(397, 347);
  // The controls must exist before anything else. Load fills the logic, UpdateLanguage fills the
  // combos (still empty, so the shape index comes from the logic), and WriteControls then shows
  // the loaded values.
  CreateControls();
  fLogic.Load();
  UpdateLanguage();
  WriteControls();
  // Centred on the screen.
  if (QScreen* s = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen()) {
    const QRect avail = s->availableGeometry();
    move(avail.left() + std::max(0, (avail.width() - width()) / 2),
         avail.top() + std::max(0, (avail.height() - height()) / 2));
  }
}

TVXBrushProps::~TVXBrushProps() {
  // The preview view goes before its window (a Qt child, deleted after this body).
  vxvPreview->AttachHost(nullptr);
  vxvPreview.reset();
}

void TVXBrushProps::CreateControls() {
  QFont bold = font();
  bold.setBold(true);
  // Every label is 16 px high.
  auto label = [&](const char* caption, int x, int y, int w) {
    QLabel* l = MakeChild<QLabel>(this, QString::fromLatin1(caption));
    l->setGeometry(x, y, w, 16);
    return l;
  };
  // Every spin box is 70x22 and gets its range and step here.
  auto spin = [&](int x, int y, int min, int max, int step) {
    QSpinBox* s = MakeChild<QSpinBox>(this);
    s->setGeometry(x, y, 70, 22);
    s->setRange(min, max);
    s->setSingleStep(step);
    return s;
  };

  lblBrushProps = label("Brush Properties", 8, 8, 200);
  lblBrushProps->setFont(bold);
  lblBrushProps->setObjectName(QStringLiteral("lblBrushProps"));

  lblBrushShape = label("Shape:", 16, 36, 72);
  cmbBrushShape = MakeChild<QComboBox>(this);
  cmbBrushShape->setGeometry(90, 32, 134, 22);

  lblBrushColor = label("Color:", 16, 64, 72);
  btnBrushColor = MakeChild<TVXColorButton>(this);
  btnBrushColor->setGeometry(90, 60, 64, 24);
  // These starting colours are replaced when WriteControls writes the loaded values. OnChange is
  // not wired yet, so setting them triggers no ControlChange.
  btnBrushColor->SetSelectedColor(clRed);
  btnBrushColor2 = MakeChild<TVXColorButton>(this);
  btnBrushColor2->setGeometry(160, 60, 64, 24);
  btnBrushColor2->SetSelectedColor(clYellow);

  lblGradient = label("Gradient:", 16, 94, 72);
  cmbGradient = MakeChild<TVXGradientCombo>(this);
  cmbGradient->setGeometry(90, 90, 134, 24);
  // The gradient samples always show the two buttons' current colours.
  cmbGradient->OnGetColors = [this](TColor& c1, TColor& c2) {
    c1 = btnBrushColor->SelectedColor();
    c2 = btnBrushColor2->SelectedColor();
  };

  lblBrushWidth = label("Width:", 16, 126, 72);
  edtBrushWidth = spin(90, 122, 1, 1000, 1);
  lblBrushHeight = label("Height:", 16, 154, 72);
  edtBrushHeight = spin(90, 150, 1, 1000, 1);
  chkLink = MakeChild<QCheckBox>(this, QStringLiteral("Lock"));
  chkLink->setGeometry(168, 137, 60, 20);
  chkLink->setChecked(true);

  grpPreview = MakeChild<QGroupBox>(this, QStringLiteral("Preview"));
  grpPreview->setGeometry(232, 8, 157, 160);
  vxvPreviewWindow = MakeChild<TVXQtHostWidget>(grpPreview);
  vxvPreviewWindow->setObjectName(QStringLiteral("vxvPreview"));
  vxvPreviewWindow->setGeometry(8, 22, 141, 130);
  // The dialog owns the view through a unique_ptr, while its window is a Qt child of the group
  // box. The view gets no border, scroll bars, wheel action or mouse and key interaction, so it
  // only displays.
  vxvPreview = std::make_unique<TVexiloView>(this);
  vxvPreview->SetBorderStyle(bsNone);
  vxvPreview->SetScrollBars(ssNone);
  vxvPreview->MouseWheelParams().SetAction(vxmwNone);
  vxvPreview->MouseWheelParamsAlt().SetAction(vxmwNone);
  vxvPreview->SetBackground(clBtnFace);
  vxvPreview->SetAutoShrink(true);
  vxvPreview->SetMouseInteractGeneral(TVXMouseInteract{});
  vxvPreview->SetKeyInteract(TVXKeyInteract{});
  vxvPreview->AttachHost(vxvPreviewWindow);

  btnLoadBrush = MakeChild<QPushButton>(this, QStringLiteral("Load Image..."));
  btnLoadBrush->setGeometry(232, 174, 157, 25);

  lblOtherProps = label("Other Properties", 8, 206, 200);
  lblOtherProps->setFont(bold);
  lblRotation = label("Rotate:", 16, 234, 72);
  edtRotate = spin(90, 230, -360, 360, 15);
  lblFeathering = label("Feathering:", 16, 262, 72);
  edtFeathering = spin(90, 258, 0, 1000, 1);
  lblTrackbar = label("Transparency:", 16, 290, 120);
  Trackbar = MakeChild<QSlider>(this, Qt::Horizontal);
  Trackbar->setGeometry(138, 286, 251, 24);
  Trackbar->setRange(0, 255);
  Trackbar->setValue(255);
  Trackbar->setPageStep(25);

  btnOK = MakeChild<QPushButton>(this, QStringLiteral("OK"));
  btnOK->setGeometry(226, 316, 78, 25);
  btnOK->setDefault(true);
  btnCancel = MakeChild<QPushButton>(this, QStringLiteral("Cancel"));
  btnCancel->setGeometry(311, 316, 78, 25);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Each slot is bound to its control's id. Signals are ignored while fUpdating is set, so values
  // written by code do not loop back into ControlChange.
  auto onChange = [this](TVXBrushPropsControl c) {
    return [this, c] {
      if (!fUpdating) ControlChange(c);
    };
  };
  connect(cmbBrushShape, &QComboBox::currentIndexChanged, this, onChange(bpcBrushShape));
  connect(cmbGradient, &QComboBox::currentIndexChanged, this, onChange(bpcGradient));
  connect(edtBrushWidth, &QSpinBox::valueChanged, this, onChange(bpcBrushWidth));
  connect(edtBrushHeight, &QSpinBox::valueChanged, this, onChange(bpcBrushHeight));
  // Uses clicked rather than toggled, so setChecked in WriteControls raises no change.
  connect(chkLink, &QCheckBox::clicked, this, onChange(bpcLink));
  connect(edtRotate, &QSpinBox::valueChanged, this, onChange(bpcRotate));
  connect(edtFeathering, &QSpinBox::valueChanged, this, onChange(bpcFeathering));
  connect(Trackbar, &QSlider::valueChanged, this, onChange(bpcTrackbar));
  btnBrushColor->OnChange = [this](TVXColorButton*) {
    if (!fUpdating) ControlChange(bpcBrushColor);
  };
  btnBrushColor2->OnChange = [this](TVXColorButton*) {
    if (!fUpdating) ControlChange(bpcBrushColor2);
  };
  connect(btnLoadBrush, &QPushButton::clicked, this, [this] { btnLoadBrushClick(); });
}

void TVXBrushProps::ReadControls() {
  fLogic.cmbBrushShape.ItemIndex = cmbBrushShape->currentIndex();
  fLogic.btnBrushColor.Color = btnBrushColor->SelectedColor();
  fLogic.btnBrushColor2.Color = btnBrushColor2->SelectedColor();
  // An empty combo reports -1, so the gradient index is raised to 0. The shape index is passed
  // through as it is.
  fLogic.cmbGradient.ItemIndex = std::max(0, cmbGradient->currentIndex());
  fLogic.updBrushWidth.SetPosition(edtBrushWidth->value());
  fLogic.updBrushHeight.SetPosition(edtBrushHeight->value());
  fLogic.chkLink.Checked = chkLink->isChecked();
  fLogic.updRotate.SetPosition(edtRotate->value());
  fLogic.updFeathering.SetPosition(edtFeathering->value());
  fLogic.Trackbar.SetPosition(Trackbar->value());
}

void TVXBrushProps::WriteControls() {
  // The previous flag is saved and restored rather than cleared, so a call nested inside another
  // suppressing call keeps signals suppressed.
  const bool was = fUpdating;
  fUpdating = true;
  const TVXBrushPropsLogic& l = fLogic;
  // The shape index is capped at the last item. On an empty combo this gives -1, which means no
  // selection.
  cmbBrushShape->setCurrentIndex(std::min(l.cmbBrushShape.ItemIndex, cmbBrushShape->count() - 1));
  cmbBrushShape->setEnabled(l.cmbBrushShape.Enabled);
  lblBrushShape->setEnabled(l.cmbBrushShape.Enabled);
  btnBrushColor->SetSelectedColor(l.btnBrushColor.Color);
  btnBrushColor->setEnabled(l.btnBrushColor.Enabled);
  lblBrushColor->setEnabled(l.btnBrushColor.Enabled);
  btnBrushColor2->SetSelectedColor(l.btnBrushColor2.Color);
  btnBrushColor2->setEnabled(l.btnBrushColor2.Enabled);
  cmbGradient->setCurrentIndex(l.cmbGradient.ItemIndex);
  cmbGradient->setEnabled(l.cmbGradient.Enabled);
  lblGradient->setEnabled(l.cmbGradient.Enabled);
  edtBrushWidth->setValue(l.updBrushWidth.Position);
  edtBrushHeight->setValue(l.updBrushHeight.Position);
  edtBrushWidth->setEnabled(l.updBrushWidth.Enabled);
  lblBrushWidth->setEnabled(l.updBrushWidth.Enabled);
  edtBrushHeight->setEnabled(l.updBrushHeight.Enabled);
  lblBrushHeight->setEnabled(l.updBrushHeight.Enabled);
  chkLink->setChecked(l.chkLink.Checked);
  chkLink->setEnabled(l.chkLink.Enabled);
  btnLoadBrush->setVisible(l.btnLoadBrushVisible);
  edtRotate->setValue(l.updRotate.Position);
  edtRotate->setEnabled(l.updRotate.Enabled);
  lblRotation->setEnabled(l.updRotate.Enabled);
  edtFeathering->setValue(l.updFeathering.Position);
  // The range is set before the value, so the value is clamped to the new range rather than the
  // old one.
  Trackbar->setRange(l.Trackbar.Min, l.Trackbar.Max);
  Trackbar->setValue(l.Trackbar.Position);
  Trackbar->setEnabled(l.Trackbar.Enabled);
  lblTrackbar->setEnabled(l.Trackbar.Enabled);
  Trackbar->setToolTip(QString::fromStdString(l.TrackbarHint()));
  fUpdating = was;
}

void TVXBrushProps::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The first show activates the logic, and only once.
  if (!fLogic.HaveActivated()) FormActivate();
}

void TVXBrushProps::FormActivate() {
  if (fLogic.HaveActivated()) return;
  fLogic.Activate();
  // After activation, ControlChange(bpcNone) reads and writes every control and builds the first
  // preview. Before activation, ControlChange returns without doing anything.
  ControlChange(bpcNone);
  UpdateLanguage();
  QApplication::processEvents();
}

void TVXBrushProps::ControlChange(TVXBrushPropsControl Sender) {
  // Changes made before the first show are left to the activation pass.
  if (!fLogic.HaveActivated()) return;
  ReadControls();
  fLogic.ControlChange(Sender);
  WriteControls();
  // The gradient items show the two colours.
  if (Sender == bpcBrushColor || Sender == bpcBrushColor2) cmbGradient->update();
  // The preview is rebuilt after every accepted change, whichever control sent it.
  RefreshPreview();
}

void TVXBrushProps::RefreshPreview() {
  try {
    const std::unique_ptr<TVXBitmap> preview = fLogic.BuildPreview();
    vxvPreview->VXBitmap()->Assign(preview.get());
  } catch (const std::exception&) {
    // A preview that cannot be built (no memory for a giant brush) shows nothing.
    vxvPreview->VXBitmap()->Allocate(1, 1, ColorToRGB(clBtnFace), 255);
  }
  // The view updates whether the preview was built or replaced by the 1x1 fallback.
  vxvPreview->Update();
}

void TVXBrushProps::UpdateLanguage() {
  const bool was = fUpdating;
  fUpdating = true;
  const QString colon = QStringLiteral(":");
  setWindowTitle(Word(VXMsg_BrushProperties));
  lblBrushProps->setText(Word(VXMsg_BrushProperties));
  lblBrushShape->setText(Word(VXMsg_Shape) + colon);
  // The current shape survives refilling the combo. The first time, the combo is empty, so the
  // logic's index is used, clamped to the new items.
  const int shape = cmbBrushShape->count() > 0 ? cmbBrushShape->currentIndex() : fLogic.cmbBrushShape.ItemIndex;
  cmbBrushShape->clear();
  for (const std::string& s : fLogic.ShapeItems()) cmbBrushShape->addItem(QString::fromStdString(s));
  cmbBrushShape->setCurrentIndex(std::clamp(shape, 0, cmbBrushShape->count() - 1));
  lblBrushColor->setText(Word(VXMsg_Color) + colon);
  btnBrushColor->setToolTip(Word(VXMsg_SelectColor));
  btnBrushColor2->setToolTip(Word(VXMsg_ClickToSetTheGradientColor));
  lblGradient->setText(Word(VXMsg_Gradient) + colon);
  cmbGradient->setToolTip(Word(VXMsg_Gradient));
  const int gradient = cmbGradient->count() > 0 ? cmbGradient->currentIndex() : fLogic.cmbGradient.ItemIndex;
  cmbGradient->clear();
  for (const std::string& s : TVXBrushPropsLogic::GradientItems()) cmbGradient->addItem(QString::fromStdString(s));
  // Only the lower end of the gradient index is clamped.
  cmbGradient->setCurrentIndex(std::max(0, gradient));
  lblBrushWidth->setText(Word(VXMsg_Width) + colon);
  lblBrushHeight->setText(Word(VXMsg_Height) + colon);
  edtBrushWidth->setToolTip(Word(VXMsg_BrushSize));
  edtBrushHeight->setToolTip(Word(VXMsg_BrushSize));
  chkLink->setText(Word(VXMsg_Lock));
  chkLink->setToolTip(Word(VXMsg_LockAspectRatio));
  grpPreview->setTitle(Word(VXMsg_Preview));
  btnLoadBrush->setText(Word(VXMsg_LoadBrush) + QStringLiteral("..."));
  btnLoadBrush->setToolTip(Word(VXMsg_LoadAnImageFromFile));
  lblOtherProps->setText(Word(VXMsg_Other));
  lblFeathering->setText(Word(VXMsg_Feathering) + colon);
  edtFeathering->setToolTip(Word(VXMsg_Feathering));
  lblRotation->setText(Word(VXMsg_Rotation) + colon);
  edtRotate->setToolTip(Word(VXMsg_Rotation));
  // The slider's label word comes from the logic, so it follows the logic's current state.
  lblTrackbar->setText(Word(fLogic.TrackbarWord()) + colon);
  Trackbar->setToolTip(QString::fromStdString(fLogic.TrackbarHint()));
  btnOK->setText(Word(VXMsg_OK));
  btnCancel->setText(Word(VXMsg_Cancel));
  fUpdating = was;
}

void TVXBrushProps::btnLoadBrushClick() {
  QStringList patterns;
  // The filter lists every format Qt's reader supports, followed by an all-files choice.
  for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
  const QString filter = QStringLiteral("%1 (%2);;%3 (*)")
                             .arg(Word(VXMsg_ImageFiles), patterns.join(QLatin1Char(' ')), Word(VXMsg_AllFiles));
  const QString name = QFileDialog::getOpenFileName(this, Word(VXMsg_LoadAnImageFromFile), QString(), filter);
  // A cancelled file dialog returns an empty name and changes nothing.
  if (name.isEmpty()) return;
  LoadBrushFile(name);
  // ControlChange(bpcLoadBrush) runs whether or not the read succeeded.
  ControlChange(bpcLoadBrush);
}

bool TVXBrushProps::LoadBrushFile(const QString& FileName) {
  QString error;
  // The file is read straight into the logic's brush image, which a failed read leaves unchanged.
  // On failure, a warning shows the absolute path and the reason.
  if (VXQtReadImageFile(FileName, fLogic.BrushImage(), error)) return true;
  QMessageBox box(QMessageBox::Warning, Word(VXMsg_LoadAnImageFromFile),
                  QStringLiteral("%1:\n%2\n\n%3").arg(Word(VXMsg_CannotLoadImage), QFileInfo(FileName).absoluteFilePath(), error),
                  QMessageBox::Ok, this);
  box.exec();
  return false;
}

bool TVXBrushProps::ShowProperties(TVexiloView* VXView, bool ApplyAll) {
  if (!VXView) return false;
  // The parent is the view's host if that is a QWidget; otherwise dynamic_cast gives null and the
  // dialog has no parent.
  TVXBrushProps form(VXView, dynamic_cast<QWidget*>(VXView->Host()));
  // OnShowDialog gets the dialog before it runs, so it can adjust it.
  if (VXView->OnShowDialog) VXView->OnShowDialog(VXView, vxfBrushProperties, static_cast<QDialog*>(&form));
  if (form.exec() != QDialog::Accepted) return false;
  // The logic is applied only on OK; Cancel or closing the window discards every change.
  form.fLogic.Apply(ApplyAll);
  return true;
}

void TVXBrushProps::Install() {
  // Once: a program that put a dialog of its own in its place keeps it when
  // more windows are made.
  static const bool installed = [] {
    VXSetBrushPropertiesDialog([](TVexiloView& View, bool ApplyAll) { return ShowProperties(&View, ApplyAll); });
    return true;
  }();
  (void)installed;
}

}  // namespace vexilo
