// The undo history of a view: saving, trimming, walking back and forth,
// where snapshots are kept, and steps that cannot be had changing nothing.
#include <dirent.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "../image/temp_folder.h"
#include "base/vx_settings.h"
#include "platform/headless/vx_headless_host.h"
#include "image/vx_bitmap.h"
#include "proc/vexilo_proc.h"
#include "tests/view/render_fixture.h"
#include "tools/vx_brush_tool.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using test::OpenFiles;
using test::TempFolder;

// Each state of the image is told apart by the red byte of every pixel.
void Paint(TVexiloView& v, int mark) { v.VXBitmap()->Fill(TRGBA{0, 0, uint8_t(mark), 255}); }
// Paint fills every pixel with the same value, so the red byte of one pixel (here the last)
// identifies the whole state; the partial restore in UndoRect is checked pixel by pixel instead.
int Mark(const TVXBitmap* b) { return b->Pixels(b->Width() - 1, b->Height() - 1).r; }
int Mark(TVexiloView& v) { return Mark(v.VXBitmap()); }

// Marks of the snapshots in a list, oldest first.
std::vector<int> Marks(const TVXUndoStore& list) {
  // Index 0 of UndoObjects is the oldest snapshot. Captions, infos and the At positions of the
  // proc count from the newest instead, as the later tests show.
  std::vector<int> m;
  for (int i = 0; i < list.Count(); ++i) m.push_back(Mark(list.UndoObjects(i)->Bitmap.get()));
  return m;
}

// A view with a w x h image and a history of `limit`, holding the snapshots
// of the states marked 1..saves (the image then shows saves + 1).
struct THistory {
  // Base of most tests below. Reading view.Proc() creates the component that it keeps.
  TVexiloView view;
  TVexiloProc* proc;
  // Example: THistory(30, 3) leaves snapshots marked 1, 2, 3 (captions "step 1".."step 3",
  // operations 101..103) and an image showing 4. The image therefore always differs from the
  // newest snapshot.
  explicit THistory(int limit = 30, int saves = 0, int w = 16, int h = 12) {
    view.VXBitmap()->Allocate(w, h, vx24RGB);
    proc = view.Proc();
    // The limit is set before any save, because lowering it later trims only at the next save.
    proc->SetUndoLimit(limit);
    for (int k = 1; k <= saves; ++k) {
      Paint(view, k);
      proc->SaveUndo("step " + std::to_string(k), vxuImage, true, 100 + k);
    }
    // Painting once more after the last save lets an undo be told apart from a no-op.
    Paint(view, saves + 1);
  }
};

// A view's component starts with a limit of 1, file location and AutoUndo on. A free-standing
// TVexiloProc has AutoUndo off.
TEST(UndoHistory, ViewCreatesItsComponentOnFirstRead) {
  TVexiloView v;
  int saves = 0, steps = 0;
  // This handler is set on the view before its component exists. The one at SetOnUndoRedo is set
  // after. Both must fire.
  v.SetOnSaveUndo([&](TVexiloProc*, TVXUndoSource) { ++saves; });
  EXPECT_TRUE(v.LayerOptions().Contains(loAutoUndoChangesByUser));
  TVexiloProc* p = v.Proc();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(v.Proc(), p);
  EXPECT_EQ(p->AttachedVexiloView(), &v);
  EXPECT_EQ(p->AttachedBitmap(), v.VXBitmap());
  EXPECT_TRUE(p->AutoUndo());
  EXPECT_EQ(p->UndoLimit(), 1);
  EXPECT_EQ(p->UndoLocation(), vxFile);
  EXPECT_FALSE(TVexiloProc().AutoUndo());
  // Events set before and after the component exists both reach it.
  v.SetOnUndoRedo([&](TVexiloProc*, bool, TVXUndoSource, TVXUndoObject*, int, bool&) { ++steps; });
  // The image must be at least two pixels each way, or SaveUndo stores nothing and neither event
  // would fire.
  v.VXBitmap()->Allocate(4, 4, vx24RGB);
  p->SaveUndo();
  p->Undo();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(steps, 1);
}

// Each case gives a limit, how many saves to make, and the marks expected to remain, oldest first.
TEST(UndoHistory, LimitKeepsTheNewestSnapshots) {
  struct Case {
    int limit, saves;
    std::vector<int> kept;
  };
  // A limit of 1 keeps only the newest. Thirty-one saves under 30 drop mark 1. A limit above the
  // saves drops nothing. Zero, negative and INT_MIN limits store nothing, and UndoLimit then reads
  // as non-negative.
  const Case cases[] = {
      {1, 3, {3}},
      {30, 31, [] {
         std::vector<int> m;
         for (int k = 2; k <= 31; ++k) m.push_back(k);
         return m;
       }()},
      {3, 2, {1, 2}},
      {0, 3, {}},
      {-5, 3, {}},
      {INT_MIN, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    int events = 0;
    THistory h(c.limit);
    h.proc->OnSaveUndo = [&](TVexiloProc*, TVXUndoSource) { ++events; };
    for (int k = 1; k <= c.saves; ++k) {
      Paint(h.view, k);
      h.proc->SaveUndo();
    }
    EXPECT_GE(h.proc->UndoLimit(), 0);
    EXPECT_EQ(Marks(h.proc->UndoList()), c.kept);
    // A save that stores nothing raises nothing.
    EXPECT_EQ(events, c.kept.empty() ? 0 : c.saves);
  }
}

// From 30 snapshots with the limit cut to 5: the count stays 30 until the next save adds mark 31,
// after which only 27..31 remain.
TEST(UndoHistory, LoweringTheLimitTrimsAtTheNextSave) {
  THistory h(30, 30);
  h.proc->SetUndoLimit(5);
  EXPECT_EQ(h.proc->UndoCount(), 30);
  h.proc->SaveUndo();
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{27, 28, 29, 30, 31}));
}

TEST(UndoHistory, ImagesBelowTwoPixelsAreNotSaved) {
  // A width or height of 1 refuses both undo and redo saves. Summing both counts and the events
  // checks all three at once.
  for (auto [w, h] : {std::pair{1, 100}, {100, 1}, {1, 1}}) {
    THistory hist(30, 0, w, h);
    int events = 0;
    hist.proc->OnSaveUndo = [&](TVexiloProc*, TVXUndoSource) { ++events; };
    hist.proc->SaveUndo();
    hist.proc->SaveRedo();
    EXPECT_EQ(hist.proc->UndoCount() + hist.proc->RedoCount() + events, 0) << w << "x" << h;
  }
}

// Undo(false) reapplies the newest snapshot and leaves it in place. Repeating it after repainting
// still gives 2, and the redo list stays empty.
TEST(UndoHistory, UndoWithoutMovesAppliesTheNewestAgain) {
  THistory h(30, 2);
  for (int round = 0; round < 2; ++round) {
    Paint(h.view, 50 + round);
    h.proc->Undo(false);
    EXPECT_EQ(Mark(h.view), 2);
    EXPECT_EQ(h.proc->UndoCount(), 2);
    EXPECT_EQ(h.proc->RedoCount(), 0);
  }
  // Redo with an empty redo list leaves the image showing 2.
  h.proc->Redo(false);  // nothing to redo
  EXPECT_EQ(Mark(h.view), 2);
}

TEST(UndoHistory, OneEntryUndoThenRedo) {
  THistory h(30, 1);
  std::vector<std::string> log;
  h.proc->OnSaveUndo = [&](TVexiloProc*, TVXUndoSource s) { log.push_back("save " + std::to_string(s)); };
  // The number logged after "save" is the source's numeric value, not a mark. The one after
  // "undo"/"redo" is the applied snapshot's mark.
  h.proc->OnUndoRedo = [&](TVexiloProc*, bool undo, TVXUndoSource s, TVXUndoObject* obj, int, bool&) {
    log.push_back(std::string(undo ? "undo " : "redo ") + std::to_string(Mark(obj->Bitmap.get())));
  };
  int changes = 0;
  h.view.OnImageChange = [&](TVXView*) { ++changes; };

  // Undo(true) restores 1 and moves the current image (2) onto the redo list. The redo entry keeps
  // the step's caption, "step 1".
  h.proc->Undo(true);
  EXPECT_EQ(Mark(h.view), 1);
  EXPECT_EQ(h.proc->UndoCount(), 0);
  EXPECT_EQ(Marks(h.proc->RedoList()), std::vector<int>{2});
  EXPECT_EQ(h.proc->RedoCaptions(0), "step 1");

  h.proc->Redo(true);
  EXPECT_EQ(Mark(h.view), 2);
  EXPECT_EQ(h.proc->RedoCount(), 0);
  EXPECT_EQ(Marks(h.proc->UndoList()), std::vector<int>{1});
  EXPECT_EQ(h.proc->UndoCaptions(0), "step 1");
  // Only the redo raises a save event, and it comes after its step event. The undo raises none.
  // Each step changes the image once, hence two changes.
  EXPECT_EQ(log, (std::vector<std::string>{"undo 1", "redo 2", "save 1"}));
  EXPECT_EQ(changes, 2);
}

// UndoAt(2) counts from the newest (5, 4, 3), so it restores 3 and keeps 1 and 2.
TEST(UndoHistory, UndoAtWalksSeveralSteps) {
  THistory h(30, 5);  // snapshots 1..5, the image shows 6
  h.proc->UndoAt(2, true);
  EXPECT_EQ(Mark(h.view), 3);
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2}));
  // Newest redo entry: the state one step after the restored one.
  EXPECT_EQ(Marks(h.proc->RedoList()), (std::vector<int>{6, 5, 4}));
  EXPECT_EQ(h.proc->RedoCaptions(0), "step 3");
  EXPECT_EQ(h.proc->RedoCaptions(2), "step 5");
  h.proc->Redo(true);
  EXPECT_EQ(Mark(h.view), 4);
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2, 3}));
  // With the redo list at {6, 5}, RedoAt(1) skips 5 and shows 6. All five snapshots return to the
  // undo list and the redo list empties.
  h.proc->RedoAt(1, true);
  EXPECT_EQ(Mark(h.view), 6);
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(h.proc->UndoCaptions(0), "step 5");
  EXPECT_EQ(h.proc->RedoCount(), 0);
}

// Thirty undos show 30 down to 1, and thirty redos show 2 up to 31. Each state is thus restored
// exactly, in both directions.
TEST(UndoHistory, WalkingBackAndForthRestoresEveryState) {
  THistory h(30, 30);
  for (int k = 30; k >= 1; --k) {
    h.proc->Undo(true);
    ASSERT_EQ(Mark(h.view), k);
  }
  for (int k = 2; k <= 31; ++k) {
    h.proc->Redo(true);
    ASSERT_EQ(Mark(h.view), k);
  }
  EXPECT_EQ(h.proc->UndoCount(), 30);
  EXPECT_EQ(h.proc->RedoCount(), 0);
}

// Snapshots 1..5 under a limit lowered to 2. UndoAt(4) restores 1, and of the five states it
// passes only the two nearest (2 and 3) stay on the redo list.
TEST(UndoHistory, BothListsKeepToTheLimit) {
  THistory h(5, 5);
  h.proc->SetUndoLimit(2);
  h.proc->UndoAt(4, true);
  EXPECT_EQ(Mark(h.view), 1);
  // The two steps right after the restored state are kept.
  EXPECT_EQ(Marks(h.proc->RedoList()), (std::vector<int>{3, 2}));
  h.proc->Redo(true);
  EXPECT_EQ(Mark(h.view), 2);
  h.proc->Redo(true);
  EXPECT_EQ(Mark(h.view), 3);
  EXPECT_LE(h.proc->UndoCount(), 2);
}

// With handled set, the image keeps showing 4, yet both lists change exactly as a real UndoAt(1)
// would change them.
TEST(UndoHistory, HandledSkipsTheRestoreButStillMoves) {
  THistory h(30, 3);
  h.proc->OnUndoRedo = [](TVexiloProc*, bool, TVXUndoSource, TVXUndoObject*, int, bool& handled) {
    handled = true;
  };
  h.proc->UndoAt(1, true);
  EXPECT_EQ(Mark(h.view), 4);
  EXPECT_EQ(Marks(h.proc->UndoList()), std::vector<int>{1});
  EXPECT_EQ(Marks(h.proc->RedoList()), (std::vector<int>{4, 3}));
}

// Setting the current location again keeps all three. A real change drops only the newest
// snapshot, 3.
TEST(UndoHistory, ChangingTheLocationDropsOnlyTheNewest) {
  THistory h(30, 3);
  h.proc->SetUndoLocation(vxFile);
  EXPECT_EQ(h.proc->UndoCount(), 3);
  h.proc->SetUndoLocation(vxMemory);
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2}));
  EXPECT_EQ(h.proc->UndoLocation(), vxMemory);
}

TEST(UndoHistory, SnapshotsAreKeptWhereTheirFormatSurvives) {
  TempFolder dir;
  struct Case {
    TVXLocation asked;
    TVXPixelFormat format;
    TVXLocation kept;
  };
  // Asking for memory with 24-bit RGB still keeps the snapshot in a file. vxTBitmap holds only
  // 24-bit RGB. 16-bit grey, 48-bit RGB and 32-bit float fall back to a file.
  const Case cases[] = {
      {vxFile, vx24RGB, vxFile},    {vxMemory, vx24RGB, vxFile}, {vxTBitmap, vx24RGB, vxTBitmap},
      {vxTBitmap, vx16g, vxFile},   {vxTBitmap, vx48RGB, vxFile}, {vxMemory, vx32f, vxFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.asked) << " " << int(c.format));
    THistory h;
    // The location belongs to the proc, so it is set before the image takes its format.
    h.proc->SetUndoLocation(c.asked);
    TVXBitmap* img = h.view.VXBitmap();
    img->Allocate(9, 7, c.format);
    // Every byte of each row gets a position-dependent value, so any misplaced or truncated byte
    // in the round trip shows up.
    for (int y = 0; y < img->Height(); ++y)
      for (int x = 0; x < int(img->Rowlen()); ++x) img->ScanLine(y)[x] = uint8_t(x * 7 + y * 31 + 1);
    img->AlphaFillRect(0, 0, 3, 3, 77);
    TVXBitmap before(img);
    h.proc->SaveUndo();
    ASSERT_EQ(h.proc->UndoCount(), 1);
    const TVXBitmap* snap = h.proc->UndoList().UndoObjects(0)->Bitmap.get();
    EXPECT_EQ(snap->Location(), c.kept);
    // Wiping the pixels and dropping the alpha channel makes the undo restore both.
    img->Fill(0.0);
    img->RemoveAlphaChannel();
    h.proc->Undo();
    ASSERT_EQ(img->PixelFormat(), c.format);
    for (int y = 0; y < img->Height(); ++y)
      ASSERT_EQ(0, std::memcmp(img->ScanLine(y), before.ScanLine(y), size_t(img->Rowlen()))) << y;
    // Inside the 3x3 corner the alpha must come back as 77. Outside it, as the 255 the channel was
    // created with.
    EXPECT_EQ(img->Alpha(2, 2), 77);
    EXPECT_EQ(img->Alpha(5, 5), 255);
  }
}

TEST(UndoHistory, SnapshotFilesGoWithTheView) {
  TempFolder dir;
  // OpenFiles gives a baseline. Snapshot files raise it while the history lives and must bring it
  // back afterwards.
  const int files = OpenFiles();
  {
    THistory h(30, 5);
    EXPECT_GT(OpenFiles(), files);
    EXPECT_EQ(h.proc->UndoList().UndoObjects(0)->Bitmap->Location(), vxFile);
    // More descriptors are open while the folder is empty, so the snapshot files are removed from
    // the folder once opened.
    EXPECT_EQ(dir.Entries(), 0);  // unlinked as soon as they are open
    h.proc->UndoAt(4, true);
    EXPECT_EQ(Mark(h.view), 1);
  }
  EXPECT_EQ(dir.Entries(), 0);
  EXPECT_EQ(OpenFiles(), files);
}

// The temporary folder fails; the snapshot falls back to memory, unless
// that cannot be had either: then it is refused with an error, nothing is
// added and the image is untouched.
TEST(UndoHistory, SnapshotWithoutStorageIsRefused) {
  TempFolder dir;
  // A temp path two levels below a folder that does not exist makes every snapshot file fail.
  VXGlobalSettings().TempPath = dir.path + "/missing/deeper";
  const int64_t savedMax = VXGlobalSettings().MaxImageSize;
  for (bool memory : {true, false}) {
    SCOPED_TRACE(memory);
    THistory h(30, 2);
    int events = 0;
    h.proc->OnSaveUndo = [&](TVexiloProc*, TVXUndoSource) { ++events; };
    h.view.VXBitmap()->AlphaChannel();
    // Lowering MaxImageSize to 100 makes the memory fallback fail too.
    if (!memory) VXGlobalSettings().MaxImageSize = 100;
    if (memory) {
      h.proc->SaveUndo();
      // Entry 2 (oldest first) is the new snapshot of mark 3; it went to memory.
      EXPECT_EQ(h.proc->UndoList().UndoObjects(2)->Bitmap->Location(), vxMemory);
      EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2, 3}));
    } else {
      EXPECT_THROW(h.proc->SaveUndo(), EVXException);
      EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2}));
      EXPECT_EQ(events, 0);
    }
    // Restored inside the loop so that the next round, and the check below, run with the normal
    // limit.
    VXGlobalSettings().MaxImageSize = savedMax;
    EXPECT_EQ(Mark(h.view), 3);
  }
  VXGlobalSettings().MaxImageSize = savedMax;
}

// An undo or redo that cannot be applied raises and leaves both lists and
// the image as they were.
TEST(UndoHistory, FailedStepChangesNothing) {
  // Three causes, each tried with undo and redo, moving and not. Each failed step must raise and
  // change nothing.
  const int64_t savedMax = VXGlobalSettings().MaxImageSize;
  enum Cause { HandlerThrows, NoMemoryForTheImage, ObjectSnapshot };
  for (Cause cause : {HandlerThrows, NoMemoryForTheImage, ObjectSnapshot})
    for (bool undo : {true, false})
      for (bool moves : {true, false}) {
        SCOPED_TRACE(::testing::Message() << cause << " " << undo << " " << moves);
        THistory h(30, 3);
        // After this line the image shows 2, the undo list is {1} and the redo list is {4, 3}.
        h.proc->UndoAt(1, true);  // image 2; undo {1}, redo {4, 3}
        if (cause == ObjectSnapshot) {
          // Object snapshots are pushed onto both lists. In this case the step that raises is the
          // one over these newest entries.
          h.proc->SaveUndo(vxuObject, false);
          h.proc->SaveRedo(vxuObject);
        }
        const auto undoBefore = h.proc->UndoCount();
        // Object entries are only counted, never compared by mark, so their marks are not
        // recorded.
        const auto redoBefore = cause == ObjectSnapshot ? std::vector<int>{} : Marks(h.proc->RedoList());
        if (cause == HandlerThrows)
          h.proc->OnUndoRedo = [](TVexiloProc*, bool, TVXUndoSource, TVXUndoObject*, int, bool&) {
            throw EVXException("refused");
          };
        if (cause == NoMemoryForTheImage) VXGlobalSettings().MaxImageSize = 100;
        EXPECT_THROW(undo ? h.proc->Undo(moves) : h.proc->Redo(moves), EVXException);
        VXGlobalSettings().MaxImageSize = savedMax;
        EXPECT_EQ(Mark(h.view), 2);
        EXPECT_EQ(h.proc->UndoCount(), undoBefore);
        if (cause != ObjectSnapshot) {
          EXPECT_EQ(Marks(h.proc->RedoList()), redoBefore);
        }
        // The object case has one redo entry more, its added snapshot.
        EXPECT_EQ(h.proc->RedoCount(), cause == ObjectSnapshot ? 3 : 2);
      }
  VXGlobalSettings().MaxImageSize = savedMax;
}

TEST(UndoHistory, PositionsOutsideTheListsDoNothing) {
  THistory h(30, 3);
  // After this line the undo list is {1, 2}, the redo list is {4} and the image shows 3.
  h.proc->Undo(true);  // undo {1, 2}, redo {4}, image 3
  for (int pos : {-1, 2, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(pos);
    h.proc->UndoAt(pos, true);
    // The redo list holds one entry, so 2 is swapped for 1 to stay out of its range.
    h.proc->RedoAt(pos == 2 ? 1 : pos, true);
    h.proc->ClearUndoAt(pos);
    h.proc->ClearRedoAt(pos == 2 ? 1 : pos);
    h.proc->SetUndoCaptions(pos, "x");
    EXPECT_EQ(h.proc->UndoCaptions(pos), "");
    EXPECT_EQ(h.proc->RedoCaptions(pos), "");
    TVXUndoSource src = vxuImage;
    int op = 1, idx = 1;
    std::string caption = "y";
    // Even on failure, the getters reset their outputs: unknown source, operation 0, empty
    // caption, index -1.
    EXPECT_FALSE(h.proc->GetUndoInfo(pos, src, op, caption, idx));
    EXPECT_EQ(src, vxuUnknown);
    EXPECT_EQ(op, 0);
    EXPECT_EQ(caption, "");
    EXPECT_EQ(idx, -1);
    EXPECT_FALSE(h.proc->GetRedoInfo(pos == 2 ? 1 : pos, src, op));
    const TVXUndoStore& list = h.proc->UndoList();
    EXPECT_EQ(list.UndoObjects(pos), nullptr);
    EXPECT_EQ(list.UndoSources(pos), vxuUnknown);
    EXPECT_EQ(list.MViewIndexes(pos), -1);
    EXPECT_EQ(list.LayerIndexes(pos), -1);
  }
  EXPECT_EQ(Mark(h.view), 3);
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2}));
  EXPECT_EQ(Marks(h.proc->RedoList()), std::vector<int>{4});
}

TEST(UndoHistory, ValuesOutsideTheirEnumerationsAreRefused) {
  THistory h(30, 1);
  // Numeric values outside the enumerations raise and change neither the location nor the lists.
  EXPECT_THROW(h.proc->SetUndoLocation(TVXLocation(3)), EVXException);
  EXPECT_THROW(h.proc->SetUndoLocation(TVXLocation(255)), EVXException);
  EXPECT_EQ(h.proc->UndoLocation(), vxFile);
  EXPECT_THROW(h.proc->SaveUndo(TVXUndoSource(7)), EVXException);
  EXPECT_THROW(h.proc->SaveRedo("x", TVXUndoSource(255)), EVXException);
  EXPECT_EQ(h.proc->UndoCount(), 1);
  EXPECT_EQ(h.proc->RedoCount(), 0);
}

TEST(UndoHistory, InformationAndClearing) {
  THistory h(30, 4);
  TVXUndoSource src;
  int op, idx;
  std::string caption;
  // Index 0 is the newest snapshot: "step 4", with operation 104 from THistory's 100 + k.
  ASSERT_TRUE(h.proc->GetUndoInfo(0, src, op, caption, idx));
  EXPECT_EQ(src, vxuImage);
  EXPECT_EQ(op, 104);
  EXPECT_EQ(caption, "step 4");
  EXPECT_EQ(idx, 0);  // no image index: the layer
  h.proc->SetUndoCaptions(1, "renamed");
  EXPECT_EQ(h.proc->UndoCaptions(1), "renamed");

  // ClearUndoAt counts from the newest, so position 1 removes mark 3. ClearUndo then removes the
  // newest, mark 4.
  h.proc->ClearUndoAt(1);
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2, 4}));
  h.proc->ClearUndo();
  EXPECT_EQ(Marks(h.proc->UndoList()), (std::vector<int>{1, 2}));
  h.proc->SaveRedo();
  h.proc->SaveRedoCaptioned("r");
  EXPECT_EQ(h.proc->RedoCaptions(0), "r");
  // ClearRedo removes only one of the two redo entries.
  h.proc->ClearRedo();
  EXPECT_EQ(h.proc->RedoCount(), 1);
  // A captioned undo save leaves the redo list as it was.
  h.proc->SaveUndoCaptioned("kept redo");
  EXPECT_EQ(h.proc->RedoCount(), 1);
  // Every entry belongs to layer 0, so clearing layer 1 removes nothing. Clearing layer 0 empties
  // both lists.
  h.proc->ClearUndoOfLayer(1);
  EXPECT_EQ(h.proc->UndoCount(), 3);
  h.proc->ClearUndoOfLayer(0);
  EXPECT_EQ(h.proc->UndoCount() + h.proc->RedoCount(), 0);
  h.proc->SaveUndo();
  h.proc->SaveRedo();
  h.proc->ClearAllUndo();
  h.proc->ClearAllRedo();
  EXPECT_FALSE(h.proc->CanUndo());
  EXPECT_FALSE(h.proc->CanRedo());
}

TEST(UndoHistory, UndoRectCopiesBackOneRectangle) {
  struct Case {
    int x1, y1, x2, y2;
    TRect restored;  // end-exclusive; empty: nothing
  };
  // Corners may come in either order and are inclusive. They are clipped to the 16x12 image.
  // Example: x -10..1 and y 4..4 clip to x 0..1, y 4, which is the end-exclusive {0, 4, 2, 5}. A
  // rectangle wholly outside restores nothing.
  const Case cases[] = {
      {2, 3, 5, 6, {2, 3, 6, 7}},
      {5, 6, 2, 3, {2, 3, 6, 7}},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {0, 0, 16, 12}},
      {-10, 4, 1, 4, {0, 4, 2, 5}},
      {20, 20, 30, 30, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    THistory h(30, 1);
    h.proc->UndoRect(c.x1, c.y1, c.x2, c.y2);
    const TVXBitmap* b = h.view.VXBitmap();
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) {
        const bool in = x >= c.restored.Left && x < c.restored.Right && y >= c.restored.Top && y < c.restored.Bottom;
        ASSERT_EQ(b->Pixels(x, y).r, in ? 1 : 2) << x << "," << y;
      }
    // Copying back part of the image does not use up the snapshot.
    EXPECT_EQ(h.proc->UndoCount(), 1);
  }
}

TEST(UndoHistory, WorksOnABareImage) {
  TVXBitmap img(8, 8, vx24RGB);
  TVexiloProc proc;
  // A bitmap without a view: the proc works on it directly.
  proc.SetAttachedBitmap(&img);
  proc.SetUndoLimit(3);
  img.Fill(TRGBA{0, 0, 5, 255});
  proc.SaveUndo();
  img.Fill(TRGBA{0, 0, 6, 255});
  proc.Undo(true);
  EXPECT_EQ(Mark(&img), 5);
  proc.Redo(true);
  EXPECT_EQ(Mark(&img), 6);
  // A given bitmap is stored instead of the image (when it is big enough).
  TVXBitmap given(8, 8, vx24RGB), tiny(1, 8, vx24RGB);
  given.Fill(TRGBA{0, 0, 9, 255});
  // A 1-pixel-wide given bitmap is refused, so the newest caption is still the uncaptioned save
  // from before.
  proc.SaveUndo("given", vxuImage, true, 7, &tiny);
  EXPECT_EQ(proc.UndoCaptions(0), "");
  proc.SaveUndo("given", vxuImage, true, 7, &given);
  EXPECT_EQ(proc.UndoCaptions(0), "given");
  // With no view there is no layer, so the index is -1.
  EXPECT_EQ(proc.UndoList().LayerIndexes(proc.UndoCount() - 1), -1);  // no view, no layer
  proc.Undo();
  // The undo restores the given bitmap's 9, not the attached image's 5 or 6.
  EXPECT_EQ(Mark(&img), 9);
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

// The undo and redo keys on a view in a headless window.
struct TKeyedHistory : THistory {
  // The window is 60x40, so its centre (30, 20) falls on the image.
  TVXHeadlessHost host{60, 40};
  TKeyedHistory() : THistory(30, 3) {
    view.AttachHost(&host);
    // Messages are pumped after attaching and after focusing, so the view has handled both before
    // any key arrives.
    host.ProcessMessages();
    host.SetFocus(true);
    host.ProcessMessages();
  }
  // The destructor body runs before the members are destroyed, so the view drops the host while
  // the host still exists.
  ~TKeyedHistory() { view.AttachHost(nullptr); }  // the host goes first
};

TEST(UndoHistory, KeysWalkTheHistory) {
  TKeyedHistory k;
  // The window shows each restored state (the image sits in its middle).
  auto shown = [&] {
    k.host.ProcessMessages();
    return int(k.host.WindowSurface().Pixels(30, 20).r);
  };
  // Three snapshots allow three undos. The fourth Ctrl+Z finds nothing and the image stays at 1.
  for (int mark : {3, 2, 1, 1}) {
    k.host.KeyDown('Z', {ssCtrl});
    k.host.KeyUp('Z', {ssCtrl});
    EXPECT_EQ(Mark(k.view), mark);
    EXPECT_EQ(shown(), mark);
  }
  // Both redo keys bring the steps back: Ctrl+Y and the desktop's Ctrl+Shift+Z.
  const struct {
    uint16_t key;
    TShiftState shift;
    int mark;
  } redos[] = {{'Y', {ssCtrl}, 2}, {'Z', {ssCtrl, ssShift}, 3}, {'Y', {ssCtrl}, 4}, {'Z', {ssCtrl, ssShift}, 4}};
  for (const auto& r : redos) {
    k.host.KeyDown(r.key, r.shift);
    EXPECT_EQ(Mark(k.view), r.mark);
    EXPECT_EQ(shown(), r.mark);
  }
}

TEST(UndoHistory, KeysOnlyWhenTheViewTakesThem) {
  struct Case {
    const char* name;
    bool focused, layerKeys, veto;
    int remapUndo;  // -1: the default
    uint16_t key;
    TShiftState shift;
    // Each case starts from THistory(30, 3), which shows 4. Only a taken undo shows 3.
    int mark;  // after the press (4: nothing happened)
  };
  const Case cases[] = {
      {"ctrl+z", true, true, false, -1, 'Z', {ssCtrl}, 3},
      {"no focus", false, true, false, -1, 'Z', {ssCtrl}, 4},
      {"no layer keys", true, false, false, -1, 'Z', {ssCtrl}, 4},
      {"vetoed", true, true, true, -1, 'Z', {ssCtrl}, 4},
      {"plain z", true, true, false, -1, 'Z', {}, 4},
      {"ctrl+alt+z", true, true, false, -1, 'Z', {ssCtrl, ssAlt}, 4},
      {"ctrl+shift+alt+z", true, true, false, -1, 'Z', {ssCtrl, ssShift, ssAlt}, 4},
      {"remapped, old key", true, true, false, scCtrl | 'U', 'Z', {ssCtrl}, 4},
      {"remapped, new key", true, true, false, scCtrl | 'U', 'U', {ssCtrl}, 3},
      {"undo turned off", true, true, false, scNone, 'Z', {ssCtrl}, 4},
  };
  // The undo shortcut is global, so it is saved here and put back right after each press.
  const TShortCut saved = VXGlobalSettings().GetKeyboardShortcuts(vxksUndo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TKeyedHistory k;
    if (!c.focused) k.host.SetFocus(false);
    if (!c.layerKeys) {
      TVXKeyInteract keys = k.view.KeyInteract();
      keys.Exclude(vkiLayerEditing);
      k.view.SetKeyInteract(keys);
    }
    std::vector<TShortCut> seen;
    k.view.OnKeyboardShortcut = [&](TVXView*, TShortCut sc, bool& allow) {
      seen.push_back(sc);
      allow = !c.veto;
    };
    std::vector<uint32_t> keysSeen;
    k.view.OnVirtualKey = [&](TVXView*, uint32_t vkey, uint32_t, bool down) {
      if (down) keysSeen.push_back(vkey);
    };
    if (c.remapUndo >= 0) VXGlobalSettings().SetKeyboardShortcuts(vxksUndo, TShortCut(c.remapUndo));
    k.host.KeyDown(c.key, c.shift);
    VXGlobalSettings().SetKeyboardShortcuts(vxksUndo, saved);
    EXPECT_EQ(Mark(k.view), c.mark);
    // A key the history took goes no further.
    EXPECT_EQ(keysSeen, std::vector<uint32_t>{c.mark == 3 ? 0u : c.key});
    // The shortcut event fires once for a veto or for a taken undo, and never for keys that do not
    // match.
    EXPECT_EQ(seen.size(), c.veto ? 1u : 0u + (c.mark == 3));
  }
}

}  // namespace
}  // namespace vexilo

namespace vexilo {
namespace {

// Brush strokes on the pad's kind of canvas and the keys that take them back.
struct TStrokeHistory {
  testing::TRenderView w{160, 120};
  TStrokeHistory() {
    // A black, fully opaque 160x120 image with a 20-pixel red brush.
    w.view.VXBitmap()->Allocate(160, 120, clBlack, 255);
    w.view.Proc()->SetUndoLimit(30);
    w.view.SetMouseInteract(TVXMouseInteract{miBrushTool});
    w.view.BrushTool()->SetBrushColor(clRed);
    w.view.BrushTool()->SetBrushSize(20);
    w.Show();
    w.host.SetFocus(true);
    w.host.ProcessMessages();
  }
  // Button down, two moves and button up. The brush tool turns this into one stroke, saved as one
  // snapshot.
  void Stroke(int y) {
    w.host.MouseDown(mbLeft, {}, 20, y);
    w.host.MouseMove({}, 80, y + 5);
    w.host.MouseMove({}, 140, y);
    w.host.MouseUp(mbLeft, {}, 140, y);
    w.host.ProcessMessages();
  }
  void Key(uint16_t key) {
    w.host.KeyDown(key, {ssCtrl});
    w.host.KeyUp(key, {ssCtrl});
    w.host.ProcessMessages();
  }
  // Pixels and alpha of the image equal those of b.
  bool Shows(const TVXBitmap& b) {
    TVXBitmap& a = *w.view.VXBitmap();
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
    for (int y = 0; y < a.Height(); ++y)
      if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Rowlen())) != 0) return false;
    const TVXBitmap *aa = a.AlphaChannelOpt(), *ba = b.AlphaChannelOpt();
    // If either image lacks an alpha channel, the two match only when both lack it.
    if (!aa || !ba) return !aa == !ba;
    for (int y = 0; y < a.Height(); ++y)
      if (std::memcmp(aa->ScanLine(y), ba->ScanLine(y), size_t(aa->Rowlen())) != 0) return false;
    return true;
  }
};

TEST(UndoHistory, StrokesComeBackStepByStep) {
  TStrokeHistory s;
  std::vector<std::unique_ptr<TVXBitmap>> states;
  // The image is copied before each of the three strokes, and once more after them, giving four
  // states.
  for (int y : {30, 60, 90}) {
    states.push_back(std::make_unique<TVXBitmap>(s.w.view.VXBitmap()));
    s.Stroke(y);
  }
  states.push_back(std::make_unique<TVXBitmap>(s.w.view.VXBitmap()));
  ASSERT_FALSE(s.Shows(*states[0]));
  // Three Ctrl+Z presses step back through states 2, 1 and 0. Three Ctrl+Y presses then step
  // forward to 3.
  for (int k = 2; k >= 0; --k) {
    s.Key('Z');
    EXPECT_TRUE(s.Shows(*states[size_t(k)])) << k;
  }
  for (int k = 1; k <= 3; ++k) {
    s.Key('Y');
    EXPECT_TRUE(s.Shows(*states[size_t(k)])) << k;
  }
  EXPECT_EQ(s.w.view.Proc()->UndoCount(), 3);
  EXPECT_EQ(s.w.view.Proc()->RedoCount(), 0);
}

// An undo while the button is still down leaves a whole image behind and
// the history usable.
TEST(UndoHistory, UndoDuringAStroke) {
  TStrokeHistory s;
  s.Stroke(30);
  // The second stroke is started but not finished when Ctrl+Z arrives.
  s.w.host.MouseDown(mbLeft, {}, 20, 80);
  s.w.host.MouseMove({}, 80, 80);
  s.Key('Z');
  s.w.host.MouseMove({}, 140, 80);
  s.w.host.MouseUp(mbLeft, {}, 140, 80);
  s.w.host.ProcessMessages();
  // The undo in mid-stroke must leave an image of the full size.
  EXPECT_EQ(s.w.view.VXBitmap()->Width(), 160);
  EXPECT_EQ(s.w.view.VXBitmap()->Height(), 120);
  s.Key('Y');
  s.Key('Z');
  s.Key('Z');
  // After Y, Z, Z the point (80, 30), on the first stroke's path, must be black again, so that
  // stroke was undone as well.
  EXPECT_EQ(s.w.view.VXBitmap()->Pixels(80, 30).r, 0);
}

}  // namespace
}  // namespace vexilo
