// The brush properties form on Qt's offscreen platform: its controls for a
// tool, OK and Cancel through the modal loop, the preview it shows, the pad's
// button, and loading a brush image from good and bad files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/fsuid.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

#include "app/main_form.h"
#include "image/vx_bitmap.h"
#include "platform/qt/vx_qt_brush_props.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_retouch_clone_tools.h"
#include "tests/view/brush_preview_util.h"
#include "view/vexilo_view.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime calls these hooks on every allocation.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace vexilo {
namespace {

using test::OpaqueColors;

// Runs Act on the modal widget once the modal loop about to start shows it
// (a form may run pending events while it is being shown, before it is modal).
void WhenModal(std::function<void(QWidget*)> Act, int Tries = 400) {
  // The first try runs at once; later tries run every 5 ms, up to 400 of them, about two seconds
  // in all.
  QTimer::singleShot(Tries == 400 ? 0 : 5, [Act, Tries] {
    QWidget* w = QApplication::activeModalWidget();
    // Reschedules itself until a modal widget exists or the tries run out.
    if (!w && Tries > 0) return WhenModal(Act, Tries - 1);
    // Once the tries run out w can be null, so Act must handle that.
    Act(w);
  });
}

// Presses a button of the brush form when the modal loop runs it; without
// one the test fails instead of waiting.
void WhenForm(std::function<void(TVXBrushProps&)> Act, bool Ok = true) {
  WhenModal([Act, Ok](QWidget* w) {
    auto* form = qobject_cast<TVXBrushProps*>(w);
    // Any other modal window is closed so its loop returns rather than leaving the test waiting.
    if (!form) {
      ADD_FAILURE() << "the brush form is not the modal window";
      if (w) w->close();
      return;
    }
    // Act runs before the button is clicked, so its changes are exactly what OK keeps or Cancel
    // drops.
    Act(*form);
    (Ok ? form->btnOK : form->btnCancel)->click();
  });
}

TEST(BrushPropsDialog, ControlsOfAnEraserAndOfASolidBrush) {
  struct Case {
    TVXBrushFill fill;
    bool colours;
    const char* label;
    int max, position;
  };
  // The eraser opacity of 0.5 appears as 50 on the 0..100 bar; the tolerance bar shows 10 whatever
  // that opacity is.
  const Case cases[] = {
      {vxbfEraser, false, "Eraser Opacity:", 100, 50},
      {vxbfSmartEraser, false, "Tolerance:", 100, 10},
      {vxbfSolid, true, "Opacity:", 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TVexiloView view;
    view.BrushTool()->SetBrushFill(c.fill);
    view.BrushTool()->SetEraserOpacity(0.5);
    TVXBrushProps form(&view);
    form.FormActivate();
    EXPECT_EQ(form.windowTitle(), QString("Brush Properties"));
    EXPECT_EQ(form.size(), QSize(397, 347));
    EXPECT_EQ(form.btnBrushColor->isEnabled(), c.colours);
    EXPECT_EQ(form.lblBrushColor->isEnabled(), c.colours);
    EXPECT_EQ(form.cmbGradient->isEnabled(), c.colours);
    EXPECT_FALSE(form.btnBrushColor2->isEnabled());
    EXPECT_EQ(form.lblTrackbar->text(), QString(c.label));
    EXPECT_EQ(form.Trackbar->minimum(), 0);
    EXPECT_EQ(form.Trackbar->maximum(), c.max);
    EXPECT_EQ(form.Trackbar->value(), c.position);
    // The eraser fills offer one shape fewer than the paint fills.
    EXPECT_EQ(form.cmbBrushShape->count(), c.colours ? 3 : 2) << "rounded corners for paint fills only";
    EXPECT_EQ(form.cmbGradient->count(), 17);
    EXPECT_EQ(form.cmbGradient->itemText(6), QString("Diagonal 2"));
  }
}

TEST(BrushPropsDialog, LockCopiesTheWidthToTheHeight) {
  TVexiloView view;
  view.BrushTool()->SetBrushSize(25);
  TVXBrushProps form(&view);
  form.FormActivate();
  // The link starts checked; while checked, the width is copied to the height, and once unchecked,
  // the height keeps 40.
  ASSERT_TRUE(form.chkLink->isChecked());
  form.edtBrushWidth->setValue(40);
  EXPECT_EQ(form.edtBrushHeight->value(), 40);
  form.chkLink->click();  // off
  form.edtBrushWidth->setValue(60);
  EXPECT_EQ(form.edtBrushHeight->value(), 40);
}

TEST(BrushPropsDialog, GradientItemAndOkSwitchTheFill) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushFill(vxbfSolid);
  WhenForm([](TVXBrushProps& f) {
    // Gradient item 3 becomes gpgHorzCenter and switches the fill to a gradient on OK.
    f.cmbGradient->setCurrentIndex(3);
    f.btnBrushColor2->SetSelectedColor(clBlue);
  });
  EXPECT_TRUE(TVXBrushProps::ShowProperties(&view, false));
  EXPECT_EQ(b.BrushFill(), vxbfGradient);
  EXPECT_EQ(b.BrushGradient(), gpgHorzCenter);
  EXPECT_EQ(b.BrushColor2(), clBlue);

  WhenForm([](TVXBrushProps& f) {
    // The second showing reads the gradient back from the tool; item 0 returns the fill to solid.
    EXPECT_EQ(f.cmbGradient->currentIndex(), 3);
    f.cmbGradient->setCurrentIndex(0);
  });
  EXPECT_TRUE(TVXBrushProps::ShowProperties(&view, false));
  EXPECT_EQ(b.BrushFill(), vxbfSolid);
}

TEST(BrushPropsDialog, ApplyAllGivesCloneAndRetouchTheBrushShapeSizeAndFeathering) {
  TVexiloView view;
  WhenForm([](TVXBrushProps& f) {
    f.cmbBrushShape->setCurrentIndex(1);
    f.edtBrushWidth->setValue(64);
    f.edtFeathering->setValue(9);
  });
  // With true the settings also reach the retouch and clone tools; shape item 1 is a rectangle,
  // and the linked height follows the width 64.
  EXPECT_TRUE(TVXBrushProps::ShowProperties(&view, true));
  for (TVXCursorToolInteraction* t : std::initializer_list<TVXCursorToolInteraction*>{
           view.BrushTool(), view.RetouchTool(), view.CloneTool()}) {
    EXPECT_EQ(t->BrushShape(), vxcsRectangle);
    EXPECT_EQ(t->BrushWidth(), 64);
    EXPECT_EQ(t->BrushHeight(), 64);
    EXPECT_EQ(t->Feathering(), 9);
  }
}

// The program sees the form before it is shown and may adjust it.
TEST(BrushPropsDialog, OnShowDialogSeesTheFormFirst) {
  TVexiloView view;
  std::vector<TVXDialogType> seen;
  void* adjusted = nullptr;
  // The handler must run once, with the form still hidden; the property it sets is read back
  // inside the modal loop, which proves both saw the same form.
  view.OnShowDialog = [&](TVXView* Sender, TVXDialogType DlgType, void* Form) {
    EXPECT_EQ(Sender, &view);
    seen.push_back(DlgType);
    auto* form = static_cast<QDialog*>(Form);
    EXPECT_FALSE(form->isVisible());
    form->setProperty("adjustedByTheProgram", true);
    adjusted = Form;
  };
  void* shown = nullptr;
  bool flag = false;
  WhenForm(
      [&](TVXBrushProps& f) {
        shown = static_cast<QDialog*>(&f);
        flag = f.property("adjustedByTheProgram").toBool();
      },
      false);
  // Cancel makes ShowProperties return false.
  EXPECT_FALSE(TVXBrushProps::ShowProperties(&view, true));
  EXPECT_EQ(seen, std::vector<TVXDialogType>{vxfBrushProperties});
  EXPECT_EQ(shown, adjusted);
  EXPECT_TRUE(flag);
}

TEST(BrushPropsDialog, CancelChangesNothing) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushSize(30);
  b.SetBrushColor(clGreen);
  auto settings = [&] {
    return std::make_tuple(b.BrushShape(), b.BrushWidth(), b.BrushHeight(), b.BrushColor(), b.BrushColor2(),
                           b.BrushFill(), b.BrushGradient(), b.Feathering(), b.Transparency(), b.BrushRotate());
  };
  // Every brush setting is compared as one tuple, before and after a cancelled apply-all that
  // touched all of them.
  const auto before = settings();
  WhenForm(
      [](TVXBrushProps& f) {
        f.cmbBrushShape->setCurrentIndex(2);
        f.edtBrushWidth->setValue(99);
        f.btnBrushColor->SetSelectedColor(clFuchsia);
        f.cmbGradient->setCurrentIndex(5);
        f.edtRotate->setValue(45);
        f.edtFeathering->setValue(12);
        f.Trackbar->setValue(3);
      },
      false);
  EXPECT_FALSE(TVXBrushProps::ShowProperties(&view, true));
  EXPECT_EQ(settings(), before);
  // Three interactions means the cancelled apply-all created no retouch or clone tool.
  EXPECT_EQ(view.UserInteractions()->Count(), 3) << "no retouch or clone tool was made";
}

TEST(BrushPropsDialog, PreviewOfASolidBrushShowsNoGradientBeforeOk) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushShape(vxcsRectangle);
  b.SetBrushSize(20);
  b.SetBrushColor(clRed);
  TVXBrushProps form(&view);
  form.FormActivate();
  // A gradient and a second colour are picked, but the preview of the still-solid brush stays
  // plain red at the brush's 20 pixels.
  form.cmbGradient->setCurrentIndex(1);
  form.btnBrushColor2->SetSelectedColor(clBlue);
  // The reference stays valid across changes: the preview redraws into the same bitmap.
  TVXBitmap& shown = *form.PreviewView().VXBitmap();
  EXPECT_EQ(shown.Width(), 20);
  EXPECT_EQ(OpaqueColors(shown), std::set<TColor>{clRed});
  form.edtBrushWidth->setValue(30);
  EXPECT_EQ(shown.Width(), 30) << "every change redraws the preview";
}

TEST(BrushPropsDialog, ThePadsButtonOpensTheFormForAllTools) {
  TMainForm pad;
  pad.show();
  QApplication::processEvents();
  bool opened = false;
  WhenForm(
      [&](TVXBrushProps& f) {
        opened = true;
        EXPECT_EQ(f.edtBrushWidth->value(), 50) << "the pad's brush";
        EXPECT_EQ(f.btnBrushColor->SelectedColor(), clRed);
        f.edtFeathering->setValue(4);
      },
      true);
  // The pad's button opens the form for all tools, so the feathering reaches the clone tool too.
  pad.Button1->click();
  EXPECT_TRUE(opened);
  EXPECT_EQ(pad.VexiloView1->BrushTool()->Feathering(), 4);
  EXPECT_EQ(pad.VexiloView1->CloneTool()->Feathering(), 4);
}

// ---- loading the brush image ----

// The largest single allocation while tracking (with the address sanitizer).
std::atomic<bool> gTrack{false};
// Raised by the hook only while gTrack is set; reset before each case.
std::atomic<size_t> gLargest{0};
#if defined(__SANITIZE_ADDRESS__)
void OnMalloc(const volatile void*, size_t size) {
  if (!gTrack.load(std::memory_order_relaxed)) return;
  size_t cur = gLargest.load();
  // compare_exchange_weak reloads cur on failure, so the loop ends once size is stored or
  // something larger already is.
  while (size > cur && !gLargest.compare_exchange_weak(cur, size)) {
  }
}
void OnFree(const volatile void*) {}
#endif
bool TrackAllocations() {
#if defined(__SANITIZE_ADDRESS__)
  // Installed once; without the address sanitizer nothing is tracked and the allocation check is
  // skipped.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
#else
  return false;
#endif
}

uint32_t Crc32(const char* data, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= uint8_t(data[i]);
    // Bitwise CRC-32 as PNG chunks use it: the mask is all ones when the low bit is set and zero
    // otherwise, so the polynomial is applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

QByteArray Png(const QImage& img) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// A valid PNG whose header claims Width x Height pixels.
QByteArray PngClaiming(uint32_t Width, uint32_t Height) {
  // A PNG has an 8-byte signature and a 4-byte length before the IHDR type at 12, so the
  // big-endian width is at 16 and the height at 20. 100000 is written as 00 01 86 A0.
  QByteArray png = Png(QImage(4, 4, QImage::Format_ARGB32));
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = char(Width >> (24 - 8 * i));
    png[20 + i] = char(Height >> (24 - 8 * i));
  }
  // The CRC covers the type and data, 17 bytes from offset 12, and lives at 29; without updating
  // it the file would be refused as corrupt rather than as too large.
  const uint32_t crc = Crc32(png.constData() + 12, 17);  // "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i) png[29 + i] = char(crc >> (24 - 8 * i));
  return png;
}

// Reading as a user without the rights root has.
class TUnprivileged {
 public:
  TUnprivileged() : fRoot(geteuid() == 0) {
    // Only root switches; setfsuid changes the uid used for file access checks alone, so a
    // permission-less file is refused even in a root run.
    if (fRoot) setfsuid(65534);
  }
  ~TUnprivileged() {
    if (fRoot) setfsuid(0);
  }

 private:
  bool fRoot;
};

class BrushImageLoad : public ::testing::Test {
 protected:
  // Others may enter the folder, so that only a file's own rights stop them.
  void SetUp() override {
    // Group and others may only search the folder: a reader with no rights can reach a file by
    // name, and only the file's own bits refuse it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
  }
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    // The path is returned even when the write fails; the expectation records that failure.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(BrushImageLoad, PngWithAlphaBecomesAnImageTipWithThatAlpha) {
  QImage img(6, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) img.setPixel(x, y, qRgba(200, 40 * y, 10, 40 * x + 10));
  const QString path = Write("brush.png", Png(img));

  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushFill(vxbfImage);
  WhenForm([&](TVXBrushProps& f) {
    EXPECT_TRUE(f.btnLoadBrush->isVisible());
    EXPECT_TRUE(f.LoadBrushFile(path));
  });
  ASSERT_TRUE(TVXBrushProps::ShowProperties(&view, false));
  TVXBitmap& held = *b.BrushImage();
  ASSERT_EQ(held.Width(), 6);
  ASSERT_EQ(held.Height(), 4);
  ASSERT_NE(held.AlphaChannelOpt(), nullptr);
  const std::unique_ptr<TVXBitmap> tip = b.GetBrushPreview();
  ASSERT_EQ(tip->Width(), 6);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(held.Alpha(x, y), 40 * x + 10);
      EXPECT_EQ(held.Pixels(x, y), (TRGB{10, uint8_t(40 * y), 200}));
      // The tip softens its outermost columns; inside, the even ramp of the
      // file survives the softening unchanged.
      if (x > 0 && x < 5) {
        EXPECT_EQ(tip->Alpha(x, y), 40 * x + 10) << x << "," << y;
      }
    }
}

TEST_F(BrushImageLoad, LimitsAtTheEndsOfTheRange) {
  QImage img(8, 8, QImage::Format_ARGB32);
  img.fill(qRgba(1, 2, 3, 4));
  const QString path = Write("small.png", Png(img));
  struct Case {
    int64_t limit;
    bool reads;
  };
  // Zero and negative limits refuse even a tiny image; a refused read leaves dest empty and sets
  // an error.
  const Case cases[] = {{INT64_MIN, false}, {-1, false}, {0, false}, {255, false}, {256, true}, {INT64_MAX, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    TVXBitmap dest;
    QString error;
    EXPECT_EQ(VXQtReadImageFile(path, dest, error, c.limit), c.reads);
    EXPECT_EQ(dest.Width(), c.reads ? 8 : 0);
    EXPECT_EQ(error.isEmpty(), c.reads);
  }
}

TEST_F(BrushImageLoad, BadFilesAreReportedAndKeepTheBrushImage) {
  QImage big(1500, 1500, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  const QByteArray good = Png(big);
  const QString unreadable = Write("unreadable.png", good);
  // No permission bits at all; root ignores them, so this case is read as the unprivileged user.
  QFile::setPermissions(unreadable, QFileDevice::Permissions{});
  struct Case {
    QString path;
    int64_t limit;
    bool asUser;  // read without root's rights
  };
  const Case cases[] = {
      {Write("truncated.png", good.left(good.size() / 2)), VXQtBrushImageLimit, false},
      {Write("notes.png", "this is not an image\n"), VXQtBrushImageLimit, false},
      {Write("empty.png", QByteArray()), VXQtBrushImageLimit, false},
      {unreadable, VXQtBrushImageLimit, true},
      {dir.filePath("missing.png"), VXQtBrushImageLimit, false},
      {Write("huge.png", PngClaiming(100000, 100000)), VXQtBrushImageLimit, false},
      // A real image beyond a lower limit is refused before it is decoded.
      {Write("large.png", good), 1 << 20, false},
  };
  const bool tracked = TrackAllocations();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    TVXBitmap dest;
    // A known 3x2 image with alpha 77, which every failed read must leave untouched.
    ASSERT_TRUE(dest.Allocate(3, 2, clNavy, 77));
    QString error;
    gLargest = 0;
    {
      std::optional<TUnprivileged> user;
      // The scope ends before the checks, so root rights are back before anything is asserted.
      if (c.asUser) user.emplace();
      gTrack = true;
      EXPECT_FALSE(VXQtReadImageFile(c.path, dest, error, c.limit));
      gTrack = false;
    }
    EXPECT_FALSE(error.isEmpty());
    if (tracked) {
      // No single allocation reached the limit, so a header claiming 100000x100000 pixels was
      // refused before any buffer for it was made.
      EXPECT_LT(int64_t(gLargest.load()), c.limit);
    }
    EXPECT_EQ(dest.Width(), 3);
    EXPECT_EQ(dest.Pixels(2, 1), (TRGB{0x80, 0, 0}));
    EXPECT_EQ(dest.Alpha(2, 1), 77);
  }

  // Through the form: a message box names the file and the reason.
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushFill(vxbfImage);
  ASSERT_TRUE(b.BrushImage()->Allocate(3, 2, clNavy, 77));
  for (const Case& c : cases) {
    // LoadBrushFile takes no limit, so only the cases at the default limit are checked through the
    // form.
    if (c.limit != VXQtBrushImageLimit) continue;
    SCOPED_TRACE(c.path.toStdString());
    TVXBrushProps form(&view);
    form.FormActivate();
    QString shown;
    WhenModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box) shown = box->text();
      // Closing the box lets the load return; its text has already been captured.
      if (w) w->close();
    });
    std::optional<TUnprivileged> user;
    if (c.asUser) user.emplace();
    EXPECT_FALSE(form.LoadBrushFile(c.path));
    user.reset();
    EXPECT_TRUE(shown.contains(c.path)) << shown.toStdString();
    // More than 30 characters beyond the path shows a reason was included.
    EXPECT_GT(shown.size(), c.path.size() + 30) << "a reason is given";
    // The form's own image is unchanged after each failed load.
    EXPECT_EQ(form.Logic().BrushImage().Width(), 3);
    EXPECT_EQ(form.Logic().BrushImage().Alpha(2, 1), 77);
  }
}

}  // namespace
}  // namespace vexilo
