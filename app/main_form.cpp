#include "app/main_form.h"

#include "proc/vexilo_proc.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/auto_size_label.h"
#include "app/flag_list.h"
#include "app/pen_monitor.h"
#include "app/whole_frame.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/qt/vx_qt_posted_message.h"
#include "proc/vexilo_proc.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {

namespace {

// Qt children are owned by their parent widget.
template <typename T, typename... Args>
T* MakeChild(QWidget* parent, Args&&... args) {
  return std::make_unique<T>(std::forward<Args>(args)..., parent).release();
}

QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Tahoma, 11 pixels (8 points at 96 pixels per inch). Without Tahoma a face
// of about its width, so that the captions fit the stored layout; else the
// default sans-serif face.
QFont FormFont() {
  const QStringList installed = QFontDatabase::families();
  QFont f;
  bool found = false;
  for (const QString& family : {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")}) {
    if (installed.contains(family)) {
      f.setFamily(family);
      found = true;
      break;
    }
  }
  if (!found) {
    f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setStyleHint(QFont::SansSerif);
  }
  f.setPixelSize(11);
  return f;
}

// The check-list items: each caption padded with blanks to 16 or 17 characters.
const char* const kFlagCaptions[] = {
    "New             ", "In Range         ", "Contact         ", "Primary Action   ",
    "Secondary Action ", "Third Button     ", "Fourth Button    ", "Fifth Button     ",
    "Primary Pointer  ", "Confident       ", "Canceled        ",
};

// Distances kept from the panel's bottom edge by the controls anchored to it.
constexpr int kPanelDesignHeight = TMainForm::DesignClientHeight;
constexpr int kLogTop = 388, kLogDesignHeight = 301;

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("VexiloView Pointer Example - https://vexilo.example.org"));
  // The installed theme's icon where there is one, else the copy built in.
  setWindowIcon(QIcon::fromTheme(QStringLiteral("vexilo-pad"), QIcon(QStringLiteral(":/icons/vexilo-pad.svg"))));
  setFont(FormFont());
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  pal.setColor(QPalette::WindowText, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);

  CreateControls();
  LoadViewLayout();
  setMinimumSize(MinimumClientSize());
  resize(DesignClientWidth, DesignClientHeight);
  AlignControls();

  // Centred on the screen.
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect avail = s->availableGeometry();
    move(avail.left() + std::max(0, (avail.width() - width()) / 2),
         avail.top() + std::max(0, (avail.height() - height()) / 2));
  }

  // The view gets its window once the layout is in place.
  VexiloView1->AttachHost(VexiloView1Window);
  FormCreate();
}

TMainForm::~TMainForm() {
  // The view goes before its window (a Qt child, deleted after this body).
  VexiloView1.reset();
}

void TMainForm::CreateControls() {
  VexiloView1 = std::make_unique<TVexiloView>(this);
  VexiloView1Window = MakeChild<TVXQtHostWidget>(this);
  VexiloView1Window->setObjectName(QStringLiteral("VexiloView1"));
  VexiloView1Window->setGeometry(0, 0, 616, 832);
  // An error of the view (no room for the undo snapshot, ...) is shown once
  // the event that raised it has ended; errors meanwhile join the same box.
  VexiloView1Window->OnError = [this](const QString& message) {
    fPendingErrors.append(message);
    if (fPendingErrors.size() > 1) return;
    QTimer::singleShot(0, this, [this] {
      const QStringList shown = std::exchange(fPendingErrors, {});
      QMessageBox::warning(this, windowTitle(), shown.join(QLatin1Char('\n')));
    });
  };

  Panel1 = MakeChild<QFrame>(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);  // no outer bevel
  Panel1->setGeometry(616, 0, PanelWidth, 832);

  QFont bold = font();
  bold.setBold(true);
  auto label = [this, &bold](const char* name, const char* caption, int x, int y, bool isBold = false) {
    auto* l = MakeChild<TAutoSizeLabel>(Panel1, QString::fromUtf8(caption));
    l->setObjectName(QString::fromUtf8(name));
    if (isBold) l->setFont(bold);
    l->move(x, y);
    return l;
  };

  Label1 = label("Label1", "General:", 10, 7, true);
  lblStateC = label("lblStateC", "State:", 18, 26);
  lblState = label("lblState", "---", 71, 26);
  lblPosXcap = label("lblPosXcap", "Pos X:", 18, 45);
  lblPosX = label("lblPosX", "---", 71, 45);
  lblPosYcap = label("lblPosYcap", "Pos Y:", 18, 64);
  lblPosY = label("lblPosY", "---", 71, 64);
  lblPressureCap = label("lblPressureCap", "Pressure:", 18, 83);
  lblPressure = label("lblPressure", "---", 71, 83);
  Label2 = label("Label2", "Advanced:", 10, 109, true);
  lblTiltXcap = label("lblTiltXcap", "Tilt X:", 18, 128);
  lblTiltX = label("lblTiltX", "---", 71, 128);
  lblTiltYcap = label("lblTiltYcap", "Tilt Y:", 18, 147);
  lblTiltY = label("lblTiltY", "---", 71, 147);
  lblRotationCap = label("lblRotationCap", "Rotation:", 18, 166);
  lblRotation = label("lblRotation", "---", 71, 166);
  Label3 = label("Label3", "Flags:", 10, 190, true);

  // The flags of the last pen event: shown, never ticked by the user.
  QStringList flagCaptions;
  for (const char* caption : kFlagCaptions) flagCaptions << QString::fromUtf8(caption);
  cbxFlags = MakeChild<TFlagList>(Panel1, flagCaptions, ToQColor(clBtnFace));
  cbxFlags->setObjectName(QStringLiteral("cbxFlags"));
  cbxFlags->setGeometry(18, 209, 231, 150);

  Label4 = label("Label4", "Log:", 10, 369, true);
  memLog = MakeChild<TWholeFrame<QPlainTextEdit>>(Panel1);  // its frame whole at any scale
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setGeometry(18, kLogTop, 231, kLogDesignHeight);
  memLog->setReadOnly(true);
  memLog->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  Label5 = label("Label5", "Paint Options:", 10, 703, true);
  auto check = [this](const char* name, const char* caption, QRect r, bool checked) {
    auto* c = MakeChild<QCheckBox>(Panel1, QString::fromUtf8(caption));
    c->setObjectName(QString::fromUtf8(name));
    c->setGeometry(r);
    c->setChecked(checked);
    connect(c, &QCheckBox::clicked, this, [this] { chkOpacityEffectClick(); });
    return c;
  };
  chkOpacityEffect = check("chkOpacityEffect", "Pressure affects brush opacity (or CTRL key)", QRect(18, 722, 239, 17), true);
  chkSizeEffect = check("chkSizeEffect", "Pressure affects brush size (or ALT key)", QRect(18, 745, 231, 17), false);
  chkRightClickErase = check("chkRightClickErase", "Erase with alternative pen button", QRect(18, 768, 231, 17), true);

  Button1 = MakeChild<QPushButton>(Panel1, QStringLiteral("Brush Properties..."));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(18, 797, 127, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  Button2 = MakeChild<QPushButton>(Panel1, QStringLiteral("Clear"));
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(160, 797, 89, 25);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  // Tab order within the panel: the size box comes before the opacity box.
  QWidget::setTabOrder(chkSizeEffect, chkOpacityEffect);
  QWidget::setTabOrder(chkOpacityEffect, chkRightClickErase);
  QWidget::setTabOrder(chkRightClickErase, Button1);
  QWidget::setTabOrder(Button1, Button2);

  // F12 works in the pad and in the monitor window alike.
  auto* monitorKey = std::make_unique<QShortcut>(QKeySequence(Qt::Key_F12), this).release();  // Qt child
  monitorKey->setContext(Qt::ApplicationShortcut);
  connect(monitorKey, &QShortcut::activated, this, [this] { TogglePenMonitor(); });
}

void TMainForm::LoadViewLayout() {
  TVexiloView& v = *VexiloView1;
  v.BeginLoading();
  v.SetBounds(0, 0, 616, 832);
  v.SetBackground(clBlack);
  v.SetBorderStyle(bsNone);
  v.MouseWheelParamsAlt().SetAction(vxmwVScroll);
  v.SetMouseInteractGeneral(TVXMouseInteract{miZoom, miScroll});  // FormCreate's paint options replace it
  v.SetSelectionBase(vxsbBitmap);
  v.OnPointerEx = [this](TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button, TShiftState& Shift, int X,
                         int Y, int Pressure, TVXPointerFlags Flags, const tagPOINTER_PEN_INFO& Info) {
    VexiloView1PointerEx(Sender, Event, Button, Shift, X, Y, Pressure, Flags, Info);
  };
  v.EndLoading();
}

QSize TMainForm::MinimumClientSize() const {
  // Only the log grows and shrinks with the height; everything below it
  // keeps its distance from the bottom edge. So the panel is smallest when
  // the log is.
  const int logLeast = std::max(memLog->minimumSizeHint().height(), memLog->fontMetrics().height() + 2 * memLog->frameWidth());
  return QSize(PanelWidth, kPanelDesignHeight - kLogDesignHeight + logLeast);
}

void TMainForm::AlignControls() {
  const int w = width(), h = height();
  Panel1->setGeometry(std::max(0, w - PanelWidth), 0, PanelWidth, h);
  VexiloView1Window->setGeometry(0, 0, std::max(0, w - PanelWidth), h);

  // Inside the panel: the log is anchored at the top and the bottom, the
  // paint options and buttons at the bottom.
  const int dy = h - kPanelDesignHeight;
  memLog->setGeometry(18, kLogTop, 231, std::max(0, kLogDesignHeight + dy));
  Label5->move(10, 703 + dy);
  chkOpacityEffect->move(18, 722 + dy);
  chkSizeEffect->move(18, 745 + dy);
  chkRightClickErase->move(18, 768 + dy);
  Button1->move(18, 797 + dy);
  Button2->move(160, 797 + dy);
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  AlignControls();
  FormResize();
}

bool TMainForm::event(QEvent* e) {
  if (e->type() == TVXPostedMessageEvent::EventType()) {
    if (static_cast<TVXPostedMessageEvent*>(e)->Msg() == WM_UPDATEBITMAPSIZE) WMUpdateBitmapSize();
    return true;
  }
  return QWidget::event(e);
}

// ---- handlers ----

void TMainForm::FormCreate() {
  TVexiloView& v = *VexiloView1;
  v.SetAutoShrink(true);
  v.SetBorderStyle(bsNone);
  v.SetZoomFilter(rfFastLinear);
  ApplyStartupSettingsBeforeBlank();
  v.Blank();
  ApplyStartupSettingsAfterBlank();
}

void TMainForm::FormResize() {
  // Deferred: the view's client size is final only after the layout has run.
  PostWindowMessage(this, WM_UPDATEBITMAPSIZE);
}

void TMainForm::WMUpdateBitmapSize() {
  TVexiloView& v = *VexiloView1;
  TVXBitmap* canvas = v.VXBitmap();
  const int w = v.ClientWidth(), h = v.ClientHeight();
  if (canvas->Width() == w && canvas->Height() == h) return;
  // A view squeezed to nothing keeps its canvas: resizing to an empty image
  // would throw the whole drawing away.
  if (w < 1 || h < 1) return;
  try {
    canvas->Resize(w, h, 0.0, 255, vxhCenter, vxvCenter);
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "vexilo_pad: the canvas cannot be resized to %d x %d: %s\n", w, h, ex.what());
    return;
  }
  v.Update();
}

void TMainForm::chkOpacityEffectClick() { UpdatePaintOptions(); }

void TMainForm::Button1Click() { VexiloView1->BrushShowPropertiesDialog(true); }

void TMainForm::Button2Click() { VexiloView1->Clear(); }

void TMainForm::TogglePenMonitor() { ShowPenMonitor(PenMonitor == nullptr || !PenMonitor->isVisible()); }

void TMainForm::ShowPenMonitor(bool show) {
  if (!show) {
    if (PenMonitor) PenMonitor->hide();
    return;
  }
  if (PenMonitor == nullptr) {
    PenMonitor = MakeChild<TPenMonitor>(this, VexiloView1Window);
    // Beside the pad where the screen has room, else over its right part.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
      const QRect avail = s->availableGeometry();
      const QRect pad = frameGeometry();
      const int x = std::min(pad.right() + 1, avail.right() - PenMonitor->width());
      PenMonitor->move(std::max(avail.left(), x), std::max(avail.top(), pad.top()));
    }
  }
  PenMonitor->show();
  PenMonitor->raise();
}

// ---- pointer read-outs ----

void TMainForm::VexiloView1PointerEx(TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button,
                                     TShiftState& Shift, int X, int Y, int Pressure, TVXPointerFlags Flags,
                                     const tagPOINTER_PEN_INFO& Info) {
  // "Right " keeps its blank: the texts built from it have two after "Right".
  const QString button = Button == mbLeft    ? QStringLiteral("Left")
                         : Button == mbRight ? QStringLiteral("Right ")
                                             : QStringLiteral("Other");
  const QString x = QString::number(X), y = QString::number(Y);
  QString state, logText;
  switch (Event) {
    case vxpeDown:
      state = QStringLiteral("%1 Down at %2,%3").arg(button, x, y);
      logText = button + QStringLiteral(" Pointer Down");
      break;
    case vxpeMove:
      state = QStringLiteral("%1 Moved to %2,%3 (%4)").arg(button, x, y, QString::number(Pressure));
      logText = button + QStringLiteral(" Pointer Move");
      break;
    case vxpeUp:
      state = QStringLiteral("%1 Up at %2,%3").arg(button, x, y);
      logText = button + QStringLiteral(" Pointer Up");
      break;
    case vxpeHover:
      state = QStringLiteral("Hovered over %1,%2").arg(x, y);
      logText = QStringLiteral("Pointer Hover");
      break;
    default:
      state = logText = QStringLiteral("Other");
      break;
  }
  lblState->SetCaption(state);
  // A run of events of one kind and button logs one line.
  if (logText != fLastLog) memLog->appendPlainText(logText);
  fLastLog = logText;

  for (int i = 0; i <= ptrCanceled; ++i) cbxFlags->SetChecked(i, Flags.Contains(TVXPointerFlag(i)));

  // The raw pen record: pressure and rotation unsigned, the tilts signed.
  lblPosX->SetCaption(x);
  lblPosY->SetCaption(y);
  lblPressure->SetCaption(QString::number(Info.pressure));
  lblTiltX->SetCaption(QString::number(Info.tiltX));
  lblTiltY->SetCaption(QString::number(Info.tiltY));
  lblRotation->SetCaption(QString::number(Info.rotation));
}

// ---- paint options ----

void TMainForm::ApplyStartupSettingsBeforeBlank() {
  // Every stroke is one step back; thirty of them are kept.
  VexiloView1->Proc()->SetUndoLimit(30);
}

void TMainForm::ApplyStartupSettingsAfterBlank() {
  TVXBrushToolInteraction& brush = *VexiloView1->BrushTool();
  brush.SetBrushSize(50);
  brush.SetBrushColor(255);  // red
  brush.PenEffects()->SetBrushSizeStrength(0.9);
  UpdatePaintOptions();
}

void TMainForm::UpdatePaintOptions() {
  // Unticked, pressure still works while CTRL (opacity) or ALT (size) is held.
  TVXBrushToolInteraction& brush = *VexiloView1->BrushTool();
  brush.PenEffects()->SetOpacityEnabled(chkOpacityEffect->isChecked() ? enTrue : enAuto);
  brush.PenEffects()->SetBrushSizeEnabled(chkSizeEffect->isChecked() ? enTrue : enAuto);
  brush.SetRightButtonEraser(chkRightClickErase->isChecked() ? enTrue : enFalse);
  VexiloView1->SetMouseInteractGeneral(TVXMouseInteract{miBrushTool});
}

}  // namespace vexilo
