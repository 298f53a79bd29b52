// The view control itself: construction, clearing, change announcements,
// locks, callbacks, cursors and the zone cursor, window events, and what the
// window shows (read from the headless host's surface).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/vx_bitmap.h"
#include "platform/headless/vx_headless_host.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

using Log = std::vector<std::string>;

// A view in a headless window of the given client size, without a frame as in
// the pointer pad.
struct TWindowedView {
  TVXHeadlessHost host;
  TVexiloView view;
  TWindowedView(int w, int h, void* owner = nullptr) : host(w, h), view(owner) {
    view.SetBorderStyle(bsNone);
    view.AttachHost(&host);
    host.ProcessMessages();
  }
  TRGB Screen(int x, int y) { return host.WindowSurface().Pixels(x, y); }
};

TRGB RGBOf(TColor c) { return MakeRGB(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST(VexiloView, ConstructionDefaults) {
  TVexiloView v;
  TVXBitmap* b = v.VXBitmap();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Width(), 1);
  EXPECT_EQ(b->Height(), 1);
  EXPECT_EQ(b->PixelFormat(), vx24RGB);
  EXPECT_TRUE(v.IsVXBitmapValid(true));
  ASSERT_EQ(v.LayersCount(), 1);
  auto* layer0 = dynamic_cast<TVXImageLayer*>(v.Layers(0));
  ASSERT_NE(layer0, nullptr);
  EXPECT_EQ(layer0->Bitmap(), b);
  EXPECT_TRUE(layer0->Locked);
  EXPECT_FALSE(layer0->VisibleBox);
  EXPECT_EQ(v.LayersCurrent(), 0);
  ASSERT_NE(v.BackBuffer(), nullptr);
  EXPECT_NE(v.BackBuffer(), b);

  EXPECT_EQ(v.Width(), 105);
  EXPECT_EQ(v.Height(), 105);
  EXPECT_FALSE(v.TabStop());
  EXPECT_EQ(v.Background(), clBtnFace);
  EXPECT_EQ(v.BackgroundStyle(), vxbsSolid);
  EXPECT_EQ(v.GradientEndColor(), clBtnShadow);
  EXPECT_EQ(v.BackgroundColor2(), clNone);
  EXPECT_EQ(v.ChessboardSize(), 16);
  EXPECT_EQ(v.BorderStyle(), bsSingle);
  EXPECT_FALSE(v.Ctl3D());
  EXPECT_EQ(v.ScrollBars(), ssBoth);
  EXPECT_FALSE(v.ScrollBarsAlwaysVisible());
  EXPECT_EQ(v.ZoomFilter(), rfNone);
  EXPECT_FALSE(v.DelayZoomFilter());
  EXPECT_FALSE(v.AutoShrink());
  EXPECT_FALSE(v.AutoStretch());
  EXPECT_EQ(v.DisplayOptions(), TVXDisplayOptions{vxdoMaintainAROnZoomSelect});
  EXPECT_EQ(v.SelectionBase(), vxsbClientArea);
  EXPECT_TRUE(v.EnableAlphaChannel());
  EXPECT_EQ(v.MinBitmapSize(), 2);
  EXPECT_TRUE(v.EnableShiftKey());
  EXPECT_TRUE(v.EnableInteractionHints());
  EXPECT_FALSE(v.Modified());
  EXPECT_FALSE(v.ImageHasContent());
  EXPECT_EQ(v.LockUpdateCount(), 0);
  EXPECT_EQ(v.LockPaintCount(), 0);

  EXPECT_EQ(v.Cursor(), 1785);
  EXPECT_FALSE(v.AutoCursors());  // no owner
  EXPECT_EQ(v.ZoneCursor(), vxcsDefault);
  EXPECT_EQ(v.ZoneCursorSize(), 50);

  const TVXMouseWheelParams& w = v.MouseWheelParams();
  EXPECT_EQ(w.Action(), vxmwZoom);
  EXPECT_EQ(w.Variation(), vxmwPercentage);
  EXPECT_EQ(w.Value(), 8);
  EXPECT_EQ(w.ZoomPosition(), vxmwCenter);
  EXPECT_FALSE(w.InvertDirection());
  EXPECT_EQ(v.MouseWheelParamsAlt().Action(), vxmwNone);

  int owner = 0;
  TVexiloView owned(&owner);
  EXPECT_TRUE(owned.AutoCursors());
  EXPECT_EQ(owned.Owner(), &owner);
}

// Records what the view announces.
struct TAnnouncements {
  Log log;
  void Attach(TVexiloView& v) {
    v.OnImageChange = [this](TVXView*) { log.push_back("change"); };
    v.OnImageChangeEx = [this](TVXView*, int src) { log.push_back("changeEx " + std::to_string(src)); };
    v.RegisterBitmapChangeEvent([this](TVXView*, TVXChangeType c) { log.push_back("cb " + std::to_string(c)); });
  }
};

TEST(VexiloView, BlankLeavesOnePixelOfBackgroundAndAnnouncesOnce) {
  TAnnouncements a;  // outlives the view: it hears the destruction too
  TVexiloView v;
  v.SetBackground(clRed);
  ASSERT_TRUE(v.VXBitmap()->Allocate(640, 480, vx24RGB));
  v.VXBitmap()->AlphaChannel();  // with alpha
  v.ImageChange(0);
  EXPECT_TRUE(v.ImageHasContent());

  a.Attach(v);
  v.SetModified(false);
  v.Blank();
  TVXBitmap* b = v.VXBitmap();
  EXPECT_EQ(b->Width(), 1);
  EXPECT_EQ(b->Height(), 1);
  EXPECT_EQ(b->Pixels(0, 0), RGBOf(clRed));
  EXPECT_EQ(b->AlphaChannelOpt(), nullptr);
  EXPECT_FALSE(v.ImageHasContent());
  EXPECT_TRUE(v.Modified());
  EXPECT_EQ(a.log, (Log{"change", "changeEx 2", "cb " + std::to_string(vxctImageChange)}));
}

TEST(VexiloView, ClearKeepsSizeFillsBackgroundDropsAlphaAndKeepsContentFlag) {
  for (bool hadContent : {false, true}) {
    SCOPED_TRACE(hadContent);
    TVexiloView v;
    v.SetBackground(clBlack);
    TVXBitmap* b = v.VXBitmap();
    ASSERT_TRUE(b->Allocate(7, 5, clWhite, 128));  // white, half transparent
    ASSERT_NE(b->AlphaChannelOpt(), nullptr);
    if (hadContent) v.ImageChange(0);
    EXPECT_EQ(v.ImageHasContent(), hadContent);
    v.SetModified(false);

    v.Clear();
    EXPECT_EQ(b->Width(), 7);
    EXPECT_EQ(b->Height(), 5);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(b->Pixels(x, y), MakeRGB(0, 0, 0));
    EXPECT_EQ(b->AlphaChannelOpt(), nullptr);  // dropped, not merged
    EXPECT_TRUE(v.Modified());
    EXPECT_EQ(v.ImageHasContent(), hadContent);
  }
  // A system colour as background is resolved.
  TVexiloView v;
  v.VXBitmap()->Allocate(2, 2, vx24RGB);
  v.Clear();
  EXPECT_EQ(v.VXBitmap()->Pixels(1, 1), RGBOf(ColorToRGB(clBtnFace)));
}

TEST(VexiloView, ImageChangeSetsContentOnlyOutsideLoading) {
  TVexiloView v;
  v.BeginLoading();
  v.ImageChange(2);
  EXPECT_FALSE(v.ImageHasContent());
  EXPECT_TRUE(v.Modified());
  v.EndLoading();
  v.ImageChange(2);
  EXPECT_TRUE(v.ImageHasContent());
}

TEST(VexiloView, ClientSizeWithoutAWindowIs50UnlessPaintingOffScreen) {
  TVexiloView v;
  v.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(v.ClientWidth(), 50);
  EXPECT_EQ(v.ClientHeight(), 50);
  v.SetDisplayOptions(TVXDisplayOptions{vxdoPaintWhenOffScreen});
  EXPECT_EQ(v.ClientWidth(), 300);
  EXPECT_EQ(v.ClientHeight(), 200);
  v.SetDisplayOptions(TVXDisplayOptions{});

  // A window outside a parent does not count either.
  TVXHeadlessHost host(120, 90);
  host.SetHasParentWindow(false);
  v.SetBorderStyle(bsNone);
  v.AttachHost(&host);
  EXPECT_EQ(v.ClientWidth(), 50);
  host.SetHasParentWindow(true);
  EXPECT_EQ(v.ClientWidth(), 120);
  EXPECT_EQ(v.ClientHeight(), 90);
  v.AttachHost(nullptr);
  EXPECT_EQ(host.Client(), nullptr);
  EXPECT_EQ(v.ClientWidth(), 50);
}

TEST(VexiloView, LockCountersNestAndNeverGoBelowZero) {
  TWindowedView w(40, 30);
  TVexiloView& v = w.view;
  // Every Update invalidates the whole window; watch the host's damage.
  v.LockUpdate();
  v.LockUpdate();
  v.Update();
  EXPECT_TRUE(w.host.Damage().IsEmpty());
  EXPECT_EQ(v.UnlockUpdate(), 1);
  EXPECT_TRUE(w.host.Damage().IsEmpty());
  EXPECT_EQ(v.UnlockUpdate(), 0);
  EXPECT_EQ(w.host.Damage(), Rect(0, 0, 40, 30));
  // More unlocks than locks: the counter stays at 0 and each one updates.
  for (int i = 0; i < 2; ++i) {
    w.host.ProcessMessages();
    EXPECT_TRUE(w.host.Damage().IsEmpty());
    EXPECT_EQ(v.UnlockUpdate(), 0);
    EXPECT_EQ(v.LockUpdateCount(), 0);
    EXPECT_EQ(w.host.Damage(), Rect(0, 0, 40, 30));
  }
  // Paint locks: UnlockPaint updates at 0, NPUnlockPaint never does.
  w.host.ProcessMessages();
  v.LockPaint();
  v.LockPaint();
  EXPECT_EQ(v.NPUnlockPaint(), 1);
  EXPECT_EQ(v.UnlockPaint(), 0);
  EXPECT_EQ(w.host.Damage(), Rect(0, 0, 40, 30));
  w.host.ProcessMessages();
  EXPECT_EQ(v.NPUnlockPaint(), 0);
  EXPECT_TRUE(w.host.Damage().IsEmpty());
}

TEST(VexiloView, BitmapChangeCallbacks) {
  Log log;
  auto rec = [&log](std::string name) {
    return [&log, name](TVXView*, TVXChangeType c) { log.push_back(name + " " + std::to_string(c)); };
  };
  void* third = nullptr;
  {
    TVexiloView v;
    v.RegisterBitmapChangeEvent(rec("a"));
    void* b = v.RegisterBitmapChangeEvent(rec("b"));
    third = v.RegisterBitmapChangeEvent(rec("c"));
    v.CallBitmapChangeEvents(vxctSelection);
    v.RemoveBitmapChangeEvent(b);
    v.RemoveBitmapChangeEvent(b);        // no longer registered
    v.RemoveBitmapChangeEvent(nullptr);  // nothing
    int stranger = 0;
    v.RemoveBitmapChangeEvent(&stranger);
    // A callback may remove itself while the list is walked.
    void* self = nullptr;
    self = v.RegisterBitmapChangeEvent([&](TVXView*, TVXChangeType c) {
      log.push_back("self " + std::to_string(c));
      v.RemoveBitmapChangeEvent(self);
    });
    v.RegisterBitmapChangeEvent(rec("d"));
    v.CallBitmapChangeEvents(vxctView);
    EXPECT_EQ(log, (Log{"a 7", "b 7", "c 7", "a 8", "c 8", "self 8", "d 8"}));
    log.clear();
  }
  // Each remaining callback heard of the destruction once.
  EXPECT_EQ(log, (Log{"a 1", "c 1", "d 1"}));
  EXPECT_NE(third, nullptr);
}

TEST(VexiloView, CursorPropertyAndTemporaryCursors) {
  int owner = 0;
  TWindowedView w(20, 20, &owner);
  TVexiloView& v = w.view;
  Log log;
  v.OnSetCursor = [&](TVXView*, TCursor& c) {
    log.push_back(std::to_string(c));
    if (c == 1778) c = crCross;  // a handler may replace the cursor
  };
  v.SetCursor(1778);
  EXPECT_EQ(v.Cursor(), crCross);
  EXPECT_EQ(w.host.ControlCursor(), crCross);

  // A temporary cursor on mouse down also becomes the screen cursor; the
  // screen cursor saved first is what RestoreCursor brings back.
  w.host.SetScreenCursor(crDefault);
  v.SetTempCursor(1782, true);
  v.SetTempCursor(1783, true);
  EXPECT_EQ(v.Cursor(), 1783);
  EXPECT_EQ(w.host.ScreenCursor(), 1783);
  v.RestoreCursor();
  EXPECT_EQ(v.Cursor(), crCross);
  EXPECT_EQ(w.host.ControlCursor(), crCross);
  EXPECT_EQ(w.host.ScreenCursor(), crDefault);
  EXPECT_EQ(log, (Log{"1778", "1782", "1783", "-3"}));

  // While the view draws a zone cursor every cursor is hidden, and the saved
  // screen cursor stays saved until the zone cursor is gone.
  log.clear();
  v.SetCurrentZoneCursor(vxcsCircle, 20, 0);
  EXPECT_EQ(v.Cursor(), crNone);
  v.SetTempCursor(1782, true);
  EXPECT_EQ(w.host.ScreenCursor(), crNone);
  v.RestoreCursor();
  EXPECT_EQ(w.host.ScreenCursor(), crNone);
  v.SetCurrentZoneCursor(vxcsDefault, 0, 0);
  EXPECT_EQ(v.Cursor(), crCross);
  EXPECT_EQ(w.host.ScreenCursor(), crDefault);

  // Without AutoCursors only the handler hears of temporary cursors.
  v.SetAutoCursors(false);
  log.clear();
  v.SetTempCursor(1790, true);
  EXPECT_EQ(log, (Log{"1790"}));
  EXPECT_EQ(v.Cursor(), crCross);
  EXPECT_EQ(w.host.ScreenCursor(), crDefault);
}

TEST(VexiloView, ZoneCursorState) {
  TVexiloView v;
  // ZoneCursorSize packs width and height into one integer.
  struct {
    int set, width, height, read;
  } sizes[] = {{30, 30, 30, 30}, {9999, 9999, 9999, 9999}, {300020, 30, 20, 300020}, {200020, 20, 20, 20}};
  for (auto& s : sizes) {
    v.SetZoneCursorSize(s.set);
    EXPECT_EQ(v.ZoneCursorSize(), s.read) << s.set;
    EXPECT_EQ(v.CurrZoneCursorSize(), Point(s.width, s.height)) << s.set;
  }
  v.SetZoneCursorSize(50);
  v.SetZoneCursor(vxcsRoundRect);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsRoundRect);

  // The tools' outline: a shape with a width, Height 0 meaning Width.
  v.SetCurrentZoneCursor(vxcsCircle, 24, 0);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsCircle);
  EXPECT_EQ(v.CurrZoneCursorSize(), Point(24, 24));
  // A bitmap larger than 4 x 4 wins: a rectangle of its size, copied.
  TVXBitmap pic(6, 5, vx24RGB);
  pic.Fill(255.0);
  v.SetCurrentZoneCursor(vxcsCircle, 24, 24, &pic);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsRectangle);
  EXPECT_EQ(v.CurrZoneCursorSize(), Point(6, 5));
  ASSERT_NE(v.CurrZoneCursorBitmap(), nullptr);
  EXPECT_NE(v.CurrZoneCursorBitmap(), &pic);
  EXPECT_EQ(v.CurrZoneCursorBitmap()->Width(), 6);
  // Too small a bitmap, no width or no shape: the properties.
  TVXBitmap tiny(4, 9, vx24RGB);
  v.SetCurrentZoneCursor(vxcsCircle, 0, 10, &tiny);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsRoundRect);
  EXPECT_EQ(v.CurrZoneCursorSize(), Point(50, 50));
  EXPECT_EQ(v.CurrZoneCursorBitmap(), nullptr);
  v.SetCurrentZoneCursor(vxcsDefault, 30, 30);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsRoundRect);

  v.SetZoneCursorBitmap(&pic);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsCustom);
  EXPECT_EQ(v.CurrZoneCursorSize(), Point(6, 5));
  v.SetZoneCursorBitmap(nullptr);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsRoundRect);
  EXPECT_EQ(v.CurrZoneCursorBitmap(), nullptr);
  // Setting a property resets the outline in force.
  v.SetCurrentZoneCursor(vxcsCircle, 24, 0);
  v.SetZoneCursorSize(40);
  EXPECT_EQ(v.CurrZoneCursor(), vxcsRoundRect);
  EXPECT_EQ(v.CurrZoneCursorSize(), Point(40, 40));
}

TEST(VexiloView, SetBoundsResizesTheImageOnlyWhileLoading) {
  TVexiloView v;
  v.SetBounds(0, 0, 30, 20);
  EXPECT_EQ(v.VXBitmap()->Width(), 1);
  v.BeginLoading();
  v.SetBounds(5, 5, 30, 20);
  v.EndLoading();
  EXPECT_EQ(v.VXBitmap()->Width(), 30);
  EXPECT_EQ(v.VXBitmap()->Height(), 20);
  EXPECT_EQ(v.VXBitmap()->Pixels(29, 19), MakeRGB(255, 255, 255));
  EXPECT_FALSE(v.VXBitmap()->Modified());
}

TEST(VexiloView, WindowEventsUpdateAndPost) {
  TWindowedView w(40, 30);
  // A size change of the window updates (and so repaints) the whole view.
  w.host.SetClientSize(50, 30);
  EXPECT_EQ(w.host.Damage(), Rect(0, 0, 50, 30));
  EXPECT_EQ(w.view.Width(), 50);
  w.host.ProcessMessages();
  // Focus changes post the toolbar refresh (never a direct call) and repaint.
  w.host.SetFocus(true);
  EXPECT_EQ(w.host.PendingMessages(), 1u);
  EXPECT_EQ(w.host.Damage(), Rect(0, 0, 50, 30));
  w.host.ProcessMessages();
  w.host.SetFocus(false);
  EXPECT_EQ(w.host.PendingMessages(), 1u);
  // The frame of bsSingle takes a pixel on each side of the window.
  w.host.ProcessMessages();
  w.view.SetBorderStyle(bsSingle);
  EXPECT_EQ(w.host.ClientWidth(), 48);
  EXPECT_EQ(w.view.ClientWidth(), 48);
  EXPECT_EQ(w.view.Width(), 50);
}

TEST(VexiloView, ShowsTheImageOneToOneAtTheCentreOnTheBackground) {
  TWindowedView w(200, 100);
  TVexiloView& v = w.view;
  const TColor bg = RGBToColor(10, 20, 30);
  v.SetBackground(bg);
  TVXBitmap* b = v.VXBitmap();
  ASSERT_TRUE(b->Allocate(40, 30, clRed, 255));
  b->SetPixels(0, 0, MakeRGB(0, 255, 0));
  b->SetPixels(39, 29, MakeRGB(0, 0, 255));
  v.Update();
  w.host.ProcessMessages();
  // (200 - 40) / 2 = 80, (100 - 30) / 2 = 35.
  EXPECT_EQ(w.Screen(80, 35), MakeRGB(0, 255, 0));
  EXPECT_EQ(w.Screen(119, 64), MakeRGB(0, 0, 255));
  EXPECT_EQ(w.Screen(100, 50), MakeRGB(255, 0, 0));
  for (TPoint p : {Point(79, 35), Point(80, 34), Point(120, 64), Point(119, 65), Point(0, 0), Point(199, 99)})
    EXPECT_EQ(w.Screen(p.X, p.Y), RGBOf(bg)) << p.X << "," << p.Y;

  // Blank: one pixel is below MinBitmapSize, so only the background shows.
  v.Blank();
  v.Update();
  w.host.ProcessMessages();
  EXPECT_EQ(w.Screen(100, 50), RGBOf(bg));

  // The pointer pad's start-up: black background, the canvas made the size
  // of the client area, black and opaque; every pixel comes from it.
  v.SetBackground(clBlack);
  b->Resize(v.ClientWidth(), v.ClientHeight(), 0.0, 255, vxhCenter, vxvCenter);
  b->SetPixels(0, 0, MakeRGB(1, 2, 3));
  b->SetPixels(199, 99, MakeRGB(4, 5, 6));
  v.Update();
  w.host.ProcessMessages();
  EXPECT_EQ(w.Screen(0, 0), MakeRGB(1, 2, 3));
  EXPECT_EQ(w.Screen(199, 99), MakeRGB(4, 5, 6));
  EXPECT_EQ(w.Screen(100, 50), MakeRGB(0, 0, 0));
}

TEST(VexiloView, PaintCopiesOnlyTheDamagedRectangle) {
  TWindowedView w(60, 40);
  TVexiloView& v = w.view;
  TVXBitmap* b = v.VXBitmap();
  ASSERT_TRUE(b->Allocate(60, 40, clWhite, 255));
  v.Update();
  w.host.ProcessMessages();
  int paints = 0;
  v.OnPaint = [&](TVXView*) { ++paints; };
  // Change the image without Update: an UpdateRect re-renders and shows only
  // its rectangle.
  b->Fill(0.0);
  v.UpdateRect(Rect(10, 10, 20, 15), true);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(w.Screen(10, 10), MakeRGB(0, 0, 0));
  EXPECT_EQ(w.Screen(19, 14), MakeRGB(0, 0, 0));
  EXPECT_EQ(w.Screen(20, 14), MakeRGB(255, 255, 255));
  EXPECT_EQ(w.Screen(9, 10), MakeRGB(255, 255, 255));
  // While painting is locked nothing is drawn, but OnPaint still runs.
  v.LockPaint();
  w.host.Invalidate(nullptr);
  w.host.PaintNow();
  EXPECT_EQ(paints, 2);
  EXPECT_EQ(w.Screen(0, 0), MakeRGB(255, 255, 255));
  v.UnlockPaint();
  w.host.ProcessMessages();
  EXPECT_EQ(w.Screen(0, 0), MakeRGB(0, 0, 0));
}

}  // namespace
}  // namespace vexilo
