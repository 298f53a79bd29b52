#include "app/main_form.h"

#include "proc/vexilo_proc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/auto_size_label.h"
#include "app/flag_list.h"
#include "app/monitor/pen_monitor.h"
#include "app/whole_frame.h"
#include "image/vx_bitmap.h"
#include "pad/vx_pad.h"
#include "platform/qt/vx_qt_brush_props.h"
#include "platform/qt/vx_qt_host.h"
#include "platform/qt/vx_qt_posted_message.h"
#include "platform/qt/vx_qt_tablet.h"
#include "session/vx_replay_host.h"
#include "session/vx_session_file.h"
#include "session/vx_session_recorder.h"
#include "session/vx_session_replay.h"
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

  auto* save = MakeChild<QShortcut>(this, QKeySequence::Save);
  save->setContext(Qt::WindowShortcut);
  connect(save, &QShortcut::activated, this, [this] { SaveCanvas(); });
}

TMainForm::~TMainForm() {
  // The window gets its view back before the recorder or the replay that
  // stood between them goes; the view goes before its window (a Qt child,
  // deleted after this body).
  if (fReplayHost) VexiloView1->AttachHost(VexiloView1Window);
  fReplayHost.reset();
  fRecorder.reset();
  VexiloView1.reset();
}

void TMainForm::CreateControls() {
  VexiloView1 = std::make_unique<TVexiloView>(this);
  fPad = std::make_unique<TVXPad>(*VexiloView1);
  VexiloView1Window = MakeChild<TVXQtHostWidget>(this);
  VexiloView1Window->setObjectName(QStringLiteral("VexiloView1"));
  VexiloView1Window->setGeometry(0, 0, 616, 832);
  // An error of the view (no room for the undo snapshot, ...) is shown once
  // the event that raised it has ended; errors meanwhile join the same box.
  VexiloView1Window->OnError = [this](const QString& message) { ShowError(message); };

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

void TMainForm::ShowError(const QString& message) {
  fPendingErrors.append(message);
  if (fPendingErrors.size() > 1) return;
  QTimer::singleShot(0, this, [this] {
    const QStringList shown = std::exchange(fPendingErrors, {});
    QMessageBox::warning(this, windowTitle(), shown.join(QLatin1Char('\n')));
  });
}

void TMainForm::LoadViewLayout() {
  fPad->LoadViewLayout();
  TVexiloView& v = *VexiloView1;
  // The controls of a confirmed brush dialog, for the recording: the dialog
  // applies them once it has closed.
  v.OnShowDialog = [this](TVXView*, TVXDialogType type, void* form) {
    if (type != vxfBrushProperties || form == nullptr) return;
    auto* dialog = static_cast<TVXBrushProps*>(static_cast<QDialog*>(form));
    connect(dialog, &QDialog::accepted, this, [this, dialog] { fBrushResult = dialog->Logic().Result(true); });
  };
  v.OnPointerEx = [this](TVXView* Sender, TVXStylonoteType& Event, TMouseButton& Button, TShiftState& Shift, int X,
                         int Y, int Pressure, TVXPointerFlags Flags, const tagPOINTER_PEN_INFO& Info) {
    VexiloView1PointerEx(Sender, Event, Button, Shift, X, Y, Pressure, Flags, Info);
  };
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
  fPad->Create();
  UpdatePaintOptions();
}

void TMainForm::FormResize() {
  // Deferred: the view's client size is final only after the layout has run.
  PostWindowMessage(this, WM_UPDATEBITMAPSIZE);
}

void TMainForm::WMUpdateBitmapSize() {
  // A replay fits the canvas where the recording did.
  if (Replaying()) return;
  if (fRecorder) fRecorder->Fit();
  try {
    fPad->FitCanvas();
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "vexilo_pad: the canvas cannot be resized to %d x %d: %s\n", VexiloView1->ClientWidth(),
                 VexiloView1->ClientHeight(), ex.what());
  }
}

void TMainForm::chkOpacityEffectClick() {
  UpdatePaintOptions();
  if (fRecorder) fRecorder->Options(fPad->Options());
}

void TMainForm::Button1Click() {
  fBrushResult.reset();
  const bool confirmed = VexiloView1->BrushShowPropertiesDialog(true);
  if (confirmed && fBrushResult && fRecorder) fRecorder->Brush(*fBrushResult);
}

void TMainForm::Button2Click() {
  if (fRecorder) fRecorder->Clear();
  fPad->Clear();
}

// ---- saving the canvas ----

QString TMainForm::SaveCanvasTo(const QString& FileName) const {
  const TVXBitmap& canvas = *VexiloView1->VXBitmap();
  if (canvas.IsEmpty() || canvas.Width() < 1 || canvas.Height() < 1) return QStringLiteral("The canvas is empty.");
  // True colour on a copy where the canvas holds another format.
  TVXBitmap rgb;
  const TVXBitmap* src = &canvas;
  if (canvas.PixelFormat() != vx24RGB) {
    rgb.Assign(&canvas);
    rgb.SetPixelFormat(vx24RGB);
    if (rgb.PixelFormat() != vx24RGB) return QStringLiteral("Out of memory.");
    src = &rgb;
  }
  const TVXBitmap* alpha = canvas.AlphaChannelChecked();
  const int w = src->Width(), h = src->Height();
  QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return QStringLiteral("Out of memory.");
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src->ScanLine(y);  // blue, green, red
    const uint8_t* a = alpha ? alpha->ScanLine(y) : nullptr;
    auto* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x, s += 3) d[x] = qRgba(s[2], s[1], s[0], a ? a[x] : 255);
  }
  // Written beside the file and renamed over it once complete: a failure
  // leaves what was there.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    const QString why = writer.errorString();
    file.cancelWriting();
    return why;
  }
  if (!file.commit()) return file.errorString();
  return QString();
}

void TMainForm::SaveCanvas() {
  // The last name saved to, else canvas.png among the user's pictures.
  QString start = fLastSavedName;
  if (start.isEmpty()) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    start = QDir(folder).filePath(QStringLiteral("canvas.png"));
  }
  QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save Canvas"), start,
                                              QStringLiteral("PNG images (*.png)"));
  if (name.isEmpty()) return;
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".png");
  fLastSavedName = name;
  const QString error = SaveCanvasTo(name);
  if (!error.isEmpty())
    QMessageBox::warning(this, QStringLiteral("Save Canvas"),
                         QStringLiteral("The canvas could not be saved to\n%1\n\n%2").arg(QDir::toNativeSeparators(name), error));
}

// ---- recording and replaying ----

void TMainForm::StartRecording(const QString& FileName) {
  auto writer = std::make_unique<TVXSessionWriter>(FileName.toStdString());
  fRecorder = std::make_unique<TVXSessionRecorder>(*VexiloView1Window, std::move(writer), fPad->Options());
}

void TMainForm::FinishRecording() {
  if (fRecorder) fRecorder->Finish();
}

void TMainForm::StartReplay(std::vector<TVXSessionEvent> Events) {
  if (Replaying()) EndReplay();
  fReplayEvents = std::move(Events);
  fReplayNext = 0;
  // The view hears its window's paints and sizes, and the recording's input.
  fReplayHost = std::make_unique<TVXReplayHost>(*VexiloView1Window);
  VexiloView1->AttachHost(fReplayHost.get());
  fReplayHost->OnResize = [this](int w, int h) {
    // The recording holds device pixels; the form is sized in logical ones.
    const qreal dpr = std::max<qreal>(VexiloView1Window->DevicePixelRatio(), 0.25);
    const int border = 2 * VexiloView1Window->BorderWidth();  // device pixels too
    resize(int(std::ceil((w + border) / dpr)) + PanelWidth, int(std::ceil((h + border) / dpr)));
  };
  // Pen updates take the window's own pen path, so a pen monitor sees them.
  fReplayHost->PenThroughWindow = [this](uint16_t id, uint16_t flags, TPoint screen, const tagPOINTER_PEN_INFO& pen) {
    TVXQtPenUpdate u;
    u.PointerId = id;
    u.Flags = flags;
    u.Screen = screen;
    u.Pen = pen;
    VexiloView1Window->PenUpdate(u);
  };
  Panel1->setEnabled(false);
  if (!fReplayTimer) {
    fReplayTimer = MakeChild<QTimer>(this);
    fReplayTimer->setSingleShot(true);
    fReplayTimer->setTimerType(Qt::PreciseTimer);
    connect(fReplayTimer, &QTimer::timeout, this, [this] { ReplayStep(); });
  }
  fReplayClock.start();
  fReplayTimer->start(0);
}

void TMainForm::ReplayStep() {
  const qint64 now = fReplayClock.elapsed();
  while (fReplayHost && fReplayNext < fReplayEvents.size() && fReplayEvents[fReplayNext].Time <= now)
    ApplyReplayEvent(fReplayEvents[fReplayNext++]);
  if (!fReplayHost) return;
  if (fReplayNext >= fReplayEvents.size()) {
    EndReplay();
    return;
  }
  fReplayTimer->start(int(std::min<qint64>(qint64(fReplayEvents[fReplayNext].Time) - now, INT_MAX)));
}

void TMainForm::ApplyReplayEvent(const TVXSessionEvent& e) {
  try {
    if (e.Kind == vxseOptions) {
      // The boxes show what the recording ticked.
      chkOpacityEffect->setChecked(e.Options.OpacityEffect);
      chkSizeEffect->setChecked(e.Options.SizeEffect);
      chkRightClickErase->setChecked(e.Options.RightClickErase);
    }
    if (!ApplyPadCommand(*fPad, e)) fReplayHost->Deliver(e);
  } catch (const std::exception& ex) {
    ShowError(QString::fromUtf8(ex.what()));
  }
}

void TMainForm::EndReplay() {
  fReplayTimer->stop();
  VexiloView1->AttachHost(VexiloView1Window);
  fReplayHost.reset();
  fReplayEvents.clear();
  fReplayNext = 0;
  Panel1->setEnabled(true);
  if (OnReplayFinished) OnReplayFinished();
}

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

void TMainForm::UpdatePaintOptions() {
  TVXPadOptions o;
  o.OpacityEffect = chkOpacityEffect->isChecked();
  o.SizeEffect = chkSizeEffect->isChecked();
  o.RightClickErase = chkRightClickErase->isChecked();
  fPad->SetOptions(o);
}

}  // namespace vexilo
