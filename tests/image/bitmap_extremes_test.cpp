// Hostile input to the image layer: empty bitmaps, alpha channels that no
// longer fit their image, extreme doubles and coordinates, and sizes that a
// caller's number rather than the image would decide. Each operation either
// does its job on the pixels that exist or raises EVXException and leaves
// every bitmap as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/vx_settings.h"
#include "bitmap_test_util.h"
#include "gdi/vx_gdi_canvas.h"
#include "image/vx_bitmap.h"
#include "image/vx_gdi_target.h"

namespace vexilo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

// Everything a caller can see of a bitmap: size, format, the rows' pixel
// bytes and the alpha channel's.
struct TSnapshot {
  int w = 0, h = 0;
  TVXPixelFormat fmt = vxNull;
  std::vector<uint8_t> px;
  bool hasAlpha = false;
  int aw = 0, ah = 0;
  TVXPixelFormat afmt = vxNull;
  std::vector<uint8_t> alpha;
  friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

void AppendRows(const TVXBitmap& b, std::vector<uint8_t>& out) {
  if (b.IsEmpty()) return;
  const size_t n = size_t((int64_t(b.Width()) * b.BitCount() + 7) / 8);
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + n);
}

TSnapshot Snap(const TVXBitmap& b) {
  TSnapshot s;
  s.w = b.Width(), s.h = b.Height(), s.fmt = b.PixelFormat();
  AppendRows(b, s.px);
  if (const TVXBitmap* a = b.AlphaChannelOpt()) {
    s.hasAlpha = true;
    s.aw = a->Width(), s.ah = a->Height(), s.afmt = a->PixelFormat();
    AppendRows(*a, s.alpha);
  }
  return s;
}

// A 16 x 16 picture of coordinates with an alpha that varies across it.
std::unique_ptr<TVXBitmap> Picture(int w = 16, int h = 16) {
  auto b = std::make_unique<TVXBitmap>(w, h, vx24RGB);
  test::FillCoordinates(*b);
  TVXBitmap* a = b->AlphaChannel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) a->SetPixels_vx8(x, y, uint8_t(40 + 13 * x + 3 * y));
  a->SetFull(false);
  return b;
}

std::unique_ptr<TVXBitmap> Grey(int w, int h, int v) {
  auto b = std::make_unique<TVXBitmap>(w, h, vx8g);
  b->Fill(double(v));
  return b;
}

// ---------------------------------------------------------------- empty sources

TEST(BitmapExtremes, MergingFromOrIntoAnEmptyBitmapChangesNothing) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TVXBitmap>()> src, dst;
    std::function<void(TVXBitmap& s, TVXBitmap& d)> op;
  };
  auto never = [] { return std::make_unique<TVXBitmap>(); };
  auto emptyGrey = [] {
    auto b = std::make_unique<TVXBitmap>();
    b->SetPixelFormat(vx8g);
    return b;
  };
  auto rgb = [] { return test::Solid(4, 4, clRed); };
  auto rgbAlpha = [] { return test::Solid(4, 4, clRed, 100); };
  auto grey = [] { return Grey(4, 4, 90); };
  const Case cases[] = {
      {"alpha merge from a never-allocated bitmap", never, rgb,
       [](TVXBitmap& s, TVXBitmap& d) { s.MergeAlphaRectTo(&d, 5, 5, 0, 0, 3, 3); }},
      {"alpha merge from a never-allocated bitmap onto alpha", never, rgbAlpha,
       [](TVXBitmap& s, TVXBitmap& d) { s.MergeAlphaRectTo(&d, 0, 0, 0, 0, 4, 4, vxmmAdd); }},
      {"alpha merge into a never-allocated bitmap", rgbAlpha, never,
       [](TVXBitmap& s, TVXBitmap& d) { s.MergeAlphaRectTo(&d, 0, 0, 0, 0, 4, 4); }},
      {"grey merge from an empty grey bitmap", emptyGrey, grey,
       [](TVXBitmap& s, TVXBitmap& d) { s.MergeRectTo(&d, 5, 5, 0, 0, 3, 3); }},
      {"grey merge into an empty grey bitmap", grey, emptyGrey,
       [](TVXBitmap& s, TVXBitmap& d) { s.MergeRectTo(&d, 0, 0, 0, 0, 3, 3, vxmmAdd); }},
      {"elliptical grey merge from an empty grey bitmap", emptyGrey, grey,
       [](TVXBitmap& s, TVXBitmap& d) { s.MergeRectTo(&d, 0, 0, 0, 0, 4, 4, vxmmMin, 1, true); }},
      {"copy with alpha from a never-allocated bitmap", never, rgbAlpha,
       [](TVXBitmap& s, TVXBitmap& d) { s.CopyToEx(&d, 0, 0, 0, 0, 4, 4, true, vxmmMax); }},
  };
  for (const Case& c : cases) {
    auto s = c.src();
    auto d = c.dst();
    const TSnapshot before = Snap(*d);
    EXPECT_NO_THROW(c.op(*s, *d)) << c.name;
    EXPECT_TRUE(Snap(*d) == before) << c.name;
  }
}

// ---------------------------------------------------------------- alpha invariant

TEST(BitmapExtremes, ReplaceAlphaChannelRefusesAChannelThatDoesNotFit) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TVXBitmap>()> make;
  };
  const Case refused[] = {
      {"1 x 1", [] { return Grey(1, 1, 0); }},
      {"a row short", [] { return Grey(16, 15, 0); }},
      {"a column short", [] { return Grey(15, 16, 0); }},
      {"wider", [] { return Grey(17, 16, 0); }},
      {"empty", [] { return std::make_unique<TVXBitmap>(); }},
      {"24-bit", [] { return std::make_unique<TVXBitmap>(16, 16, vx24RGB); }},
      {"16-bit grey", [] { return std::make_unique<TVXBitmap>(16, 16, vx16g); }},
      {"bilevel", [] { return std::make_unique<TVXBitmap>(16, 16, vx1g); }},
  };
  for (bool withAlpha : {true, false}) {
    for (const Case& c : refused) {
      auto b = Picture();
      if (!withAlpha) b->RemoveAlphaChannel();
      const TSnapshot before = Snap(*b);
      EXPECT_THROW(b->ReplaceAlphaChannel(c.make()), EVXException) << c.name;
      EXPECT_TRUE(Snap(*b) == before) << c.name;
    }
  }
  // A channel of the image's size is taken; an empty image takes an empty one
  // that grows with it.
  auto b = Picture();
  b->ReplaceAlphaChannel(Grey(16, 16, 7));
  EXPECT_EQ(b->Alpha(15, 15), 7);
  TVXBitmap e;
  e.SetPixelFormat(vx24RGB);
  EXPECT_THROW(e.ReplaceAlphaChannel(Grey(2, 2, 0)), EVXException);
  e.ReplaceAlphaChannel(std::make_unique<TVXBitmap>());
  e.SetWidth(3);
  e.SetHeight(2);
  ASSERT_FALSE(e.IsEmpty());
  ASSERT_TRUE(e.AlphaChannelFits());
  EXPECT_EQ(e.AlphaChannelOpt()->Width(), 3);
}

// A caller may change the channel AlphaChannel() hands out behind the image's
// back; every operation that reads it refuses rather than reads past it.
TEST(BitmapExtremes, OperationsRefuseAnAlphaChannelBrokenBehindTheImage) {
  struct Breaker {
    const char* name;
    std::function<void(TVXBitmap& a)> run;
  };
  const Breaker breakers[] = {
      {"narrowed", [](TVXBitmap& a) { a.SetWidth(1); }},
      {"lowered", [](TVXBitmap& a) { a.SetHeight(3); }},
      {"widened", [](TVXBitmap& a) { a.SetWidth(40); }},
      {"reallocated 1 x 1", [](TVXBitmap& a) { a.Allocate(1, 1, vx8g); }},
      {"freed", [](TVXBitmap& a) { a.FreeImage(true); }},
      {"turned 24-bit", [](TVXBitmap& a) { a.SetPixelFormat(vx24RGB); }},
  };
  struct Reader {
    const char* name;
    std::function<void(TVXBitmap& broken, TVXBitmap& other)> run;
  };
  const Reader readers[] = {
      {"render", [](TVXBitmap& b, TVXBitmap& o) { b.RenderToTVXBitmapEx(&o, 0, 0, 16, 16, 0, 0, 16, 16); }},
      {"stretched render",
       [](TVXBitmap& b, TVXBitmap& o) { b.RenderToTVXBitmapEx(&o, 0, 0, 16, 16, 2, 2, 5, 7); }},
      {"filtered render",
       [](TVXBitmap& b, TVXBitmap& o) {
         b.RenderToTVXBitmapEx(&o, 0, 0, 16, 16, 2, 2, 5, 7, true, 255, rfFastLinear);
       }},
      {"merge from it", [](TVXBitmap& b, TVXBitmap& o) { o.MergeWithAlpha(&b); }},
      {"merge onto it", [](TVXBitmap& b, TVXBitmap& o) { b.MergeWithAlpha(&o); }},
      {"copy from it", [](TVXBitmap& b, TVXBitmap& o) { b.CopyRectTo(&o, 0, 0, 0, 0, 16, 16, true); }},
      {"copy onto it", [](TVXBitmap& b, TVXBitmap& o) { o.CopyRectTo(&b, 0, 0, 0, 0, 16, 16, true); }},
      {"alpha merge from it", [](TVXBitmap& b, TVXBitmap& o) { b.MergeAlphaRectTo(&o, 0, 0, 0, 0, 16, 16); }},
      {"alpha merge onto it", [](TVXBitmap& b, TVXBitmap& o) { o.MergeAlphaRectTo(&b, 0, 0, 0, 0, 16, 16); }},
      {"feather", [](TVXBitmap& b, TVXBitmap&) { b.FeatherAlphaEdges(3); }},
      {"sub-image", [](TVXBitmap& b, TVXBitmap&) { TVXBitmap part(&b, Rect(2, 2, 12, 12)); }},
      {"round corners", [](TVXBitmap& b, TVXBitmap&) { RoundAlphaCorners(&b, 4, 4); }},
      {"rotate", [](TVXBitmap& b, TVXBitmap&) { b.Rotate(30.0, vxrBilinear, clNone); }},
      {"rotate fast", [](TVXBitmap& b, TVXBitmap&) { b.Rotate(90.0, vxrFast, clNone); }},
      {"resample", [](TVXBitmap& b, TVXBitmap&) { b.Resample(8, 8, rfFastLinear); }},
      {"remove merging", [](TVXBitmap& b, TVXBitmap&) { b.RemoveAlphaChannel(true); }},
  };
  for (const Breaker& br : breakers)
    for (const Reader& rd : readers) {
      auto b = Picture();
      auto o = Picture();
      br.run(*b->AlphaChannel());
      const TSnapshot bb = Snap(*b), ob = Snap(*o);
      EXPECT_THROW(rd.run(*b, *o), EVXException) << br.name << " / " << rd.name;
      EXPECT_TRUE(Snap(*b) == bb) << br.name << " / " << rd.name;
      EXPECT_TRUE(Snap(*o) == ob) << br.name << " / " << rd.name;
    }
}

// ---------------------------------------------------------------- extreme doubles

// Opacity beyond 0..1 acts as its nearest end; NaN draws nothing.
TEST(BitmapExtremes, OpacityOutsideZeroToOneActsAsTheNearestEnd) {
  struct Case {
    double opacity, same;
  };
  const Case cases[] = {{kInf, 1}, {1e30, 1}, {kMax, 1}, {1.5, 1},   {kNaN, 0},
                        {-kInf, 0}, {-1e30, 0}, {-0.5, 0}, {-kMax, 0}};
  struct Op {
    const char* name;
    std::function<void(TVXBitmap& s, TVXBitmap& d, double opacity)> run;
  };
  const Op ops[] = {
      {"render", [](TVXBitmap& s, TVXBitmap& d, double o) {
         s.RenderToTVXBitmapEx(&d, 0, 0, 16, 16, 0, 0, 16, 16, true, 255, rfNone, vxlNormal, o);
       }},
      {"render without alpha", [](TVXBitmap& s, TVXBitmap& d, double o) {
         s.RenderToTVXBitmapEx(&d, 0, 0, 16, 16, 0, 0, 16, 16, false, 200, rfNone, vxlNormal, o);
       }},
      {"render blended", [](TVXBitmap& s, TVXBitmap& d, double o) {
         s.RenderToTVXBitmapEx(&d, 0, 0, 16, 16, 0, 0, 16, 16, true, 255, rfNone, vxlScreen, o);
       }},
      {"merge", [](TVXBitmap& s, TVXBitmap& d, double o) {
         d.MergeWithAlpha(&s, 0, 0, -1, -1, 255, rfNone, vxlNormal, false, 0, 0, o);
       }},
      {"merge onto opaque", [](TVXBitmap& s, TVXBitmap& d, double o) {
         d.AlphaChannel()->Fill(255.0);
         d.AlphaChannel()->SetFull(true);
         d.MergeWithAlpha(&s, 0, 0, -1, -1, 255, rfNone, vxlNormal, false, 0, 0, o);
       }},
  };
  for (const Op& op : ops)
    for (const Case& c : cases) {
      auto s = Picture();
      auto got = test::Solid(16, 16, clNavy, 90);
      auto want = test::Solid(16, 16, clNavy, 90);
      op.run(*s, *got, c.opacity);
      op.run(*s, *want, c.same);
      EXPECT_TRUE(Snap(*got) == Snap(*want)) << op.name << " opacity " << c.opacity;
    }
}

// The angle is reduced modulo 360 before anything else looks at it.
TEST(BitmapExtremes, HugeRotationAnglesTurnByTheirRemainder) {
  const double angles[] = {1e300, -1e300, kMax, 90 + 360 * 0x1p40, -90 - 360 * 0x1p45, 7.5e18};
  for (TVXAntialiasMode mode : {vxrFast, vxrNone, vxrBicubic})
    for (double angle : angles) {
      TVXBitmap got(7, 3, vx24RGB), want(7, 3, vx24RGB);
      test::FillCoordinates(got);
      test::FillCoordinates(want);
      got.Rotate(angle, mode, clWhite);
      want.Rotate(std::fmod(angle, 360.0), mode, clWhite);
      EXPECT_TRUE(Snap(got) == Snap(want)) << angle << " mode " << int(mode);
    }
}

TEST(BitmapExtremes, ResampleRefusesFactorsWithoutAFiniteSize) {
  for (double f : {kNaN, kInf, -kInf, 1e300, -1e300, kMax, 1e12}) {
    auto b = Picture();
    const TSnapshot before = Snap(*b);
    EXPECT_THROW(b->Resample(f, rfFastLinear), EVXException) << f;
    EXPECT_TRUE(Snap(*b) == before) << f;
  }
}

// ---------------------------------------------------------------- extreme coordinates

// Rectangles whose sums leave the int range: computed in 64 bits and clipped,
// so nothing (or exactly the overlapping part) is touched.
TEST(BitmapExtremes, RectanglesAtTheEndsOfTheIntRangeClipWithoutOverflow) {
  struct Case {
    const char* name;
    std::function<void(TVXBitmap& s, TVXBitmap& d)> run;
  };
  const Case cases[] = {
      {"copy from INT_MIN", [](TVXBitmap& s, TVXBitmap& d) { s.CopyRectTo(&d, 1, 0, INT_MIN, 0, INT_MAX, 4); }},
      {"copy from INT_MIN down", [](TVXBitmap& s, TVXBitmap& d) { s.CopyRectTo(&d, 0, 1, 0, INT_MIN, 4, INT_MAX, true); }},
      {"copy source at INT_MAX", [](TVXBitmap& s, TVXBitmap& d) { s.CopyRectTo(&d, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX); }},
      {"grey merge from INT_MIN",
       [](TVXBitmap& s, TVXBitmap& d) { s.AlphaChannel()->MergeRectTo(d.AlphaChannel(), 1, 0, INT_MIN, 0, INT_MAX, 4); }},
      {"alpha merge from INT_MIN", [](TVXBitmap& s, TVXBitmap& d) { s.MergeAlphaRectTo(&d, 0, 1, 0, INT_MIN, 4, INT_MAX, vxmmAdd); }},
      {"merge at INT_MIN", [](TVXBitmap& s, TVXBitmap& d) { d.MergeWithAlpha(&s, INT_MIN, 0); }},
      {"merge at INT_MIN from INT_MAX",
       [](TVXBitmap& s, TVXBitmap& d) {
         d.MergeWithAlpha(&s, INT_MIN, INT_MIN, 16, 16, 255, rfNone, vxlNormal, false, INT_MAX, INT_MAX);
       }},
      {"merge from INT_MIN",
       [](TVXBitmap& s, TVXBitmap& d) {
         d.MergeWithAlpha(&s, 0, 0, INT_MAX, INT_MAX, 255, rfNone, vxlNormal, false, INT_MIN, INT_MIN);
       }},
      {"merge at INT_MAX", [](TVXBitmap& s, TVXBitmap& d) {
         d.MergeWithAlpha(&s, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 255, rfNone, vxlNormal, false, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    auto s = Picture();
    auto d = test::Solid(16, 16, clNavy, 90);
    const TSnapshot before = Snap(*d);
    EXPECT_NO_THROW(c.run(*s, *d)) << c.name;
    EXPECT_TRUE(Snap(*d) == before) << c.name;
  }
  // A copy that starts outside with a huge size still lands its overlapping part.
  auto s = Picture();
  TVXBitmap d2(16, 16, vx24RGB);
  s->CopyRectTo(&d2, 0, 0, -3, -2, INT_MAX, INT_MAX);
  EXPECT_EQ(d2.Pixels_vx24RGB(0, 0), test::Coord(3, 2));
  EXPECT_EQ(d2.Pixels_vx24RGB(12, 13), test::Coord(15, 15));
}

TEST(BitmapExtremes, SubImageOfAHugeRectangleIsTheWholeImage) {
  auto b = Picture();
  for (TRect r : {Rect(0, 0, INT_MAX, INT_MAX), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}) {
    TVXBitmap part(b.get(), r);
    EXPECT_TRUE(Snap(part) == Snap(*b)) << r.Left;
  }
  for (TRect r : {Rect(INT_MAX, INT_MAX, INT_MAX, INT_MAX), Rect(INT_MIN, 0, -1, 5),
                  Rect(3, 3, INT_MIN, INT_MIN)}) {
    TVXBitmap part(b.get(), r);
    EXPECT_TRUE(part.IsEmpty()) << r.Left << "," << r.Right;
  }
  TVXBitmap corner(b.get(), Rect(14, 15, INT_MAX, INT_MAX));
  ASSERT_EQ(corner.Width(), 2);
  ASSERT_EQ(corner.Height(), 1);
  EXPECT_EQ(corner.Pixels_vx24RGB(1, 0), test::Coord(15, 15));
  EXPECT_EQ(corner.Alpha(1, 0), b->Alpha(15, 15));
}

// Margins are summed in 64 bits; what is cut goes first, so a resize never
// builds a canvas larger than its start and its end.
TEST(BitmapExtremes, MarginsResizeCutsFirstAndRefusesSizesBeyondInt) {
  struct Grows {
    int l, t, r, b;
    int w, h;  // the result; the old picture is wholly cut away
  };
  const Grows blank[] = {
      {INT_MIN, 0, INT_MAX, 0, 15, 16}, {0, INT_MIN, 0, INT_MAX, 16, 15},
      {1 << 30, 0, -(1 << 30), 0, 16, 16}, {-(1 << 30), 0, 1 << 30, 0, 16, 16},
      {0, 1 << 30, 0, -(1 << 30), 16, 16}, {0, -(1 << 30), 0, 1 << 30, 16, 16},
      {INT_MAX, 0, INT_MIN, 0, 15, 16},
  };
  for (const Grows& c : blank) {
    auto b = Picture();
    b->Resize(c.l, c.t, c.r, c.b, double(clLime), 255);
    ASSERT_EQ(b->Width(), c.w) << c.l << "," << c.t << "," << c.r << "," << c.b;
    ASSERT_EQ(b->Height(), c.h);
    EXPECT_TRUE(b->IsBlank());
    EXPECT_EQ(b->Pixels_vx24RGB(c.w - 1, c.h - 1), TColor2TRGB(clLime));
  }
  // Cut and grow together keep the right pixels in the right place.
  auto b = Picture();
  b->Resize(-3, 2, 5, -4, double(clLime), 255);
  ASSERT_EQ(b->Width(), 18);
  ASSERT_EQ(b->Height(), 14);
  EXPECT_EQ(b->Pixels_vx24RGB(0, 2), test::Coord(3, 0));
  EXPECT_EQ(b->Pixels_vx24RGB(12, 13), test::Coord(15, 11));
  EXPECT_EQ(b->Pixels_vx24RGB(13, 5), TColor2TRGB(clLime));
  EXPECT_EQ(b->Pixels_vx24RGB(4, 1), TColor2TRGB(clLime));
  EXPECT_EQ(b->Alpha(0, 2), uint8_t(40 + 13 * 3));

  const int refused[][4] = {{INT_MAX, 0, INT_MAX, 0}, {0, 0, INT_MAX, 0}, {0, INT_MAX, 0, 1},
                            {INT_MIN, 0, INT_MIN, 0}, {0, -17, 0, 0}};
  for (const auto& m : refused) {
    auto p = Picture();
    const TSnapshot before = Snap(*p);
    EXPECT_THROW(p->Resize(m[0], m[1], m[2], m[3], 0.0, 100), EVXException) << m[0] << "," << m[2];
    EXPECT_TRUE(Snap(*p) == before);
  }
}

// Radii beyond the bitmap act as the bitmap's size: the cost follows the
// image, not the caller's number.
TEST(BitmapExtremes, RoundAlphaCornersClampsRadiiToTheBitmap) {
  struct Case {
    int rx, ry, asRx, asRy;
  };
  const Case cases[] = {{INT_MAX, INT_MAX, 8, 6}, {1 << 26, 1 << 26, 8, 6}, {INT_MAX, 2, 8, 2},
                        {3, INT_MAX, 3, 6}, {9, 7, 8, 6}};
  for (const Case& c : cases) {
    TVXBitmap got(8, 6, vx24RGB), want(8, 6, vx24RGB);
    RoundAlphaCorners(&got, c.rx, c.ry);
    RoundAlphaCorners(&want, c.asRx, c.asRy);
    EXPECT_TRUE(Snap(got) == Snap(want)) << c.rx << "," << c.ry;
    EXPECT_FALSE(got.AlphaChannelOpt()->Full());
  }
}

// ---------------------------------------------------------------- sizes

// Lowers the size limit of one image for a test.
class TMaxImageSize {
 public:
  explicit TMaxImageSize(int64_t bytes) : fSaved(VXGlobalSettings().MaxImageSize) {
    VXGlobalSettings().MaxImageSize = bytes;
  }
  ~TMaxImageSize() { VXGlobalSettings().MaxImageSize = fSaved; }

 private:
  int64_t fSaved;
};

TEST(BitmapExtremes, SizeChangesBeyondMemoryAreRefusedBeforeTouchingTheImage) {
  const TMaxImageSize limit(int64_t(1) << 30);
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TVXBitmap>()> make;
    std::function<void(TVXBitmap&)> run;
  };
  auto tall = [] {  // 1 x 100000 bilevel with an alpha channel
    auto b = std::make_unique<TVXBitmap>(1, 100000, vx1g);
    b->AlphaChannel()->Fill(9.0);
    return b;
  };
  const Case cases[] = {
      {"width of a tall image with alpha", tall, [](TVXBitmap& b) { b.SetWidth(100000); }},
      // Each part within the limit, the two together beyond it.
      {"width of a tall image and its alpha", tall, [](TVXBitmap& b) { b.SetWidth(10000); }},
      {"width of a tall grey image", [] { return Grey(1, 100000, 3); },
       [](TVXBitmap& b) { b.SetWidth(1 << 20); }},
      {"resize to INT_MAX", [] { return Picture(); },
       [](TVXBitmap& b) { b.Resize(INT_MAX, INT_MAX, 0.0, 255, vxhLeft, vxvTop); }},
      {"resample to INT_MIN", [] { return Picture(); },
       [](TVXBitmap& b) { b.Resample(INT_MIN, INT_MIN, rfFastLinear); }},
      {"resample following a huge height", [] { return Picture(); },
       [](TVXBitmap& b) { b.Resample(-1, 10000000, rfNone); }},
      {"resample to a huge square", [] { return Picture(); },
       [](TVXBitmap& b) { b.Resample(INT_MAX, INT_MAX, rfNone); }},
  };
  auto expectRefused = [](const Case& c) {
    auto b = c.make();
    const TSnapshot before = Snap(*b);
    try {
      c.run(*b);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const EVXException& e) {
      EXPECT_STREQ(e.what(), "Invalid size") << c.name;
    }
    EXPECT_TRUE(Snap(*b) == before) << c.name;
  };
  for (const Case& c : cases) expectRefused(c);

  // Operations whose result outgrows the image: a 100 x 100 picture fits a
  // limit its turned or stretched canvas does not.
  const TMaxImageSize small(60000);
  auto square = [] { return Picture(100, 100); };
  const Case growing[] = {
      {"rotate", square, [](TVXBitmap& b) { b.Rotate(45.0, vxrBilinear, clWhite); }},
      {"rotate fast", square, [](TVXBitmap& b) { b.Rotate(30.0, vxrFast, clNone); }},
      {"rotate nearest", square, [](TVXBitmap& b) { b.Rotate(45.0, vxrNone, clWhite); }},
      {"resize", square, [](TVXBitmap& b) { b.Resize(150, 150, 0.0, 255, vxhLeft, vxvTop); }},
      {"margins", square, [](TVXBitmap& b) { b.Resize(30, 30, 30, 30, 0.0, 255); }},
      {"merge stretched", square,
       [](TVXBitmap& b) {
         auto s = Picture(10, 10);
         b.MergeWithAlpha(s.get(), 0, 0, 1000, 1000, 255, rfFastLinear);
       }},
      {"alignment", square, [](TVXBitmap& b) { b.SetBitAlignment(32768); }},
  };
  for (const Case& c : growing) expectRefused(c);

  // Compositing onto a canvas goes through a copy of the area: an area beyond
  // the limit is refused, not skipped without a word.
  auto onto = Picture(100, 100);
  TVXGDICanvas canvas(VXGDITargetOf(*onto));
  const TSnapshot before = Snap(*onto);
  EXPECT_THROW(square()->RenderToCanvasWithAlpha(&canvas, -500, -500, 1000, 1000, 0, 0, 100, 100),
               EVXException);
  EXPECT_TRUE(Snap(*onto) == before);
}

// The pixels and the alpha channel change size together or not at all: a
// channel whose own rows are padded beyond the limit refuses the new size
// after the pixels have theirs.
TEST(BitmapExtremes, ASizeChangeTheAlphaRefusesLeavesTheImageAsItWas) {
  auto b = Picture();
  b->AlphaChannel()->SetBitAlignment(32768);  // 4 KB rows
  const TSnapshot before = Snap(*b);
  const TMaxImageSize limit(8192);  // 32 x 16 pixels and an 8-bit alpha fit; those rows do not
  EXPECT_THROW(b->SetWidth(32), EVXException);
  EXPECT_TRUE(Snap(*b) == before);
  EXPECT_EQ(b->Rowlen(), 48);
}

// Row alignment is a layout choice, not a way to ask for memory.
TEST(BitmapExtremes, BitAlignmentIsBoundedAndARefusalKeepsTheImage) {
  for (int a : {1 << 30, INT_MAX, INT_MIN, -8, 0, 12, 65536}) {
    auto b = Picture(3, 2);
    const TSnapshot before = Snap(*b);
    EXPECT_THROW(b->SetBitAlignment(a), EVXException) << a;
    EXPECT_EQ(b->BitAlignment(), 32);
    EXPECT_TRUE(Snap(*b) == before) << a;
  }
  auto b = Picture(3, 2);
  b->SetBitAlignment(32768);  // a page per row is the most a row may be padded to
  EXPECT_EQ(b->Rowlen(), 4096);
  EXPECT_EQ(b->Pixels_vx24RGB(2, 1), test::Coord(2, 1));
}

// ---------------------------------------------------------------- pixel formats

TEST(BitmapExtremes, AnOutOfRangePixelFormatIsRefusedAndChangesNothing) {
  const TVXPixelFormat bad[] = {TVXPixelFormat(42), TVXPixelFormat(11), TVXPixelFormat(255)};
  struct Case {
    const char* name;
    std::function<void(TVXBitmap& b, TVXPixelFormat f)> run;
  };
  const Case cases[] = {
      {"Allocate", [](TVXBitmap& b, TVXPixelFormat f) { b.Allocate(4, 4, f); }},
      {"Allocate same size", [](TVXBitmap& b, TVXPixelFormat f) { b.Allocate(16, 16, f); }},
      {"SetPixelFormat", [](TVXBitmap& b, TVXPixelFormat f) { b.SetPixelFormat(f); }},
      {"GetAtSize", [](TVXBitmap& b, TVXPixelFormat f) { b.GetAtSize(4, 4, f, true, false); }},
      {"EncapsulateMemory",
       [](TVXBitmap& b, TVXPixelFormat f) {
         static uint8_t mem[256];
         b.EncapsulateMemory(mem, 4, 4, f, false, vxboTOPLEFT);
       }},
  };
  for (const Case& c : cases)
    for (TVXPixelFormat f : bad)
      for (bool empty : {false, true}) {
        auto b = empty ? std::make_unique<TVXBitmap>() : Picture();
        const TSnapshot before = Snap(*b);
        EXPECT_THROW(c.run(*b, f), EVXException) << c.name << " " << int(f);
        EXPECT_TRUE(Snap(*b) == before) << c.name << " " << int(f);
      }
  EXPECT_THROW(TVXBitmap(4, 4, TVXPixelFormat(42)), EVXException);
  // An empty bitmap that refused the format still allocates on a size change.
  TVXBitmap b;
  b.SetPixelFormat(vx8g);
  EXPECT_THROW(b.SetPixelFormat(TVXPixelFormat(42)), EVXException);
  b.SetWidth(10);
  b.SetHeight(2);
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(b.PixelFormat(), vx8g);
}

// A picture made much wider and lower passes through rows of the new width at
// the old height: beyond the limit of one image the resample is refused and
// the picture stays as it was (kernel filters, plain and vector forms).
TEST(BitmapExtremes, ResampleRefusesWorkRowsBeyondTheImageLimit) {
  const TMaxImageSize limit(4 << 20);
  for (TResampleFilter f : {rfLanczos3, rfMitchell, rfTriangle})
    for (TVXPixelFormat fmt : {vx24RGB, vx8g, vx48RGB}) {
      SCOPED_TRACE(::testing::Message() << int(f) << " " << int(fmt));
      TVXBitmap b(1, 40000, fmt);
      b.Fill(77.0);
      EXPECT_THROW(b.Resample(3000, 1, f), EVXException);
      EXPECT_EQ(b.Width(), 1);
      EXPECT_EQ(b.Height(), 40000);
      b.Resample(8, 1, f);  // 8 x 40000 work values fit
      EXPECT_EQ(b.Width(), 8);
    }
}

}  // namespace
}  // namespace vexilo
