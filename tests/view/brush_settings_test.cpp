// The brush-like tools' settings: defaults per tool kind, the packed brush
// size, the shape rules, and what the setters do with extreme values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/vx_exception.h"
#include "image/vx_bitmap.h"
#include "tools/vx_brush_tool.h"
#include "tools/vx_retouch_clone_tools.h"
#include "view/vexilo_view.h"

namespace vexilo {
namespace {

// A fresh view's brush is off and inactive. It has size 10, the default shape, full transparency,
// a solid black fill, a 0xC0C0C0 second colour, and an allocated but empty image.
TEST(BrushSettings, DefaultsOfTheBrush) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  EXPECT_FALSE(b.Enabled());
  EXPECT_TRUE(b.CancelOnModeChange());
  EXPECT_FALSE(b.Active());
  EXPECT_EQ(b.BrushSize(), 10);
  EXPECT_EQ(b.BrushShape(), vxcsDefault);
  EXPECT_EQ(b.Feathering(), 0);
  EXPECT_EQ(b.Transparency(), 255);
  EXPECT_EQ(b.Operation(), vxlNormal);
  EXPECT_EQ(b.PaintMode(), vxpmContinuous);
  EXPECT_EQ(b.TransparencyMode(), vxtmCompositing);
  EXPECT_EQ(b.BrushFill(), vxbfSolid);
  EXPECT_EQ(b.BrushColor(), 0u);
  EXPECT_EQ(b.BrushColor2(), 0xC0C0C0u);
  EXPECT_EQ(b.EraserOpacity(), 1.0);
  EXPECT_EQ(b.EraserColor(), clDefault);
  EXPECT_EQ(b.RightButtonEraser(), enAuto);
  EXPECT_EQ(b.SprayDensity(), 1.8);
  EXPECT_EQ(b.AlphaTextureMin(), 12);
  EXPECT_EQ(b.AlphaTextureMax(), 84);
  EXPECT_EQ(b.BrushStep(), 0);
  EXPECT_EQ(b.BrushRotate(), 0.0);
  EXPECT_EQ(b.BrushGradient(), gpgVertical);
  EXPECT_TRUE(b.AntiAlias());
  EXPECT_TRUE(b.BrushImageSizeLocked());
  EXPECT_FALSE(b.BrushPreview());
  ASSERT_NE(b.BrushImage(), nullptr);
  EXPECT_EQ(b.BrushImage()->Width(), 0);
  EXPECT_FALSE(b.HasStrokeOverlay());
  EXPECT_FALSE(b.HasCachedTip());
  // Pen state: mouse mode, full pressures, no erasing.
  EXPECT_FALSE(b.PenMode());
  // 1024 is the value both pressures read when the pen state is at full pressure.
  EXPECT_EQ(b.PenCurrentSizePressure(), 1024);
  EXPECT_EQ(b.PenCurrentOpacPressure(), 1024);
  EXPECT_FALSE(b.TemporaryEraseMode());
  TVXPenOptions& pen = *b.PenEffects();
  EXPECT_EQ(pen.BrushSizeEnabled(), enAuto);
  EXPECT_EQ(pen.BrushSizeStrength(), 0.75);
  EXPECT_EQ(pen.OpacityEnabled(), enTrue);
  EXPECT_EQ(pen.OpacityStrength(), 0.9);
  EXPECT_TRUE(b.IsBrushTool());
  EXPECT_FALSE(b.IsRetouchTool());
  EXPECT_FALSE(b.IsCloneTool());
}

// Retouch and clone tools start at size 50 as circles with feathering 2; retouch starts in smudge
// mode and clone with no source selected.
TEST(BrushSettings, RetouchAndCloneStartAsSoftCircles) {
  TVexiloView view;
  TVXCursorToolInteraction* tools[] = {view.RetouchTool(), view.CloneTool()};
  for (TVXCursorToolInteraction* t : tools) {
    EXPECT_EQ(t->BrushSize(), 50);
    EXPECT_EQ(t->BrushShape(), vxcsCircle);
    EXPECT_EQ(t->Feathering(), 2);
    EXPECT_FALSE(t->IsBrushTool());
    EXPECT_TRUE(t->CancelOnModeChange());
  }
  EXPECT_TRUE(view.RetouchTool()->IsRetouchTool());
  EXPECT_EQ(view.RetouchTool()->RetouchMode(), vxrmSmudge);
  EXPECT_TRUE(view.CloneTool()->IsCloneTool());
  EXPECT_EQ(view.CloneTool()->CloneState(), vxclsUnselected);
}

// A set value of at least 10000 is split into width = value div 10000 and height = value mod
// 10000, and each side is then clamped to 1..9999. A square size reads back as the single side.
// For example, 10000 gives 1x0, which becomes 1x1 and reads 1, while INT_MAX (2147483647) gives
// width 214748, clamped to 9999, with height 3647.
TEST(BrushSettings, SizePacksWidthAndHeightIntoOneInteger) {
  struct Case {
    int set, width, height, reads;
  };
  const Case cases[] = {
      {50, 50, 50, 50},
      {200030, 20, 30, 200030},
      {9999, 9999, 9999, 9999},
      {10000, 1, 1, 1},           // width 1, height 0 -> 1
      {300005, 30, 5, 300005},
      // Sides below 1 are 1; above the four digits of the packing, 9999.
      {0, 1, 1, 1},
      {-7, 1, 1, 1},
      {std::numeric_limits<int>::min(), 1, 1, 1},
      {std::numeric_limits<int>::max(), 9999, 3647, 99993647},
  };
  for (const Case& c : cases) {
    TVexiloView view;
    TVXBrushToolInteraction& b = *view.BrushTool();
    b.SetBrushSize(c.set);
    EXPECT_EQ(b.BrushWidth(), c.width) << c.set;
    EXPECT_EQ(b.BrushHeight(), c.height) << c.set;
    EXPECT_EQ(b.BrushSize(), c.reads) << c.set;
  }

  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  b.SetBrushWidth(20);
  b.SetBrushHeight(30);
  EXPECT_EQ(b.BrushSize(), 200030);
  b.SetBrushHeight(0);
  EXPECT_EQ(b.BrushHeight(), 1);
  b.SetBrushWidth(std::numeric_limits<int>::max());
  // Given the height of 1 left by the previous step, the packed result 99990001 shows
  // VXMaxBrushSize is the 9999 side limit.
  EXPECT_EQ(b.BrushWidth(), VXMaxBrushSize);
  EXPECT_EQ(b.BrushSize(), 99990001);
}

// The brush keeps rounded and custom shapes. Clone and non-warp retouch store a rounded rectangle
// as a rectangle, and warp retouch stores both rounded rectangle and rectangle as a circle but
// keeps the default shape.
TEST(BrushSettings, ShapeRulesPerToolKind) {
  struct Case {
    const char* tool;
    bool warp;
    TVXCursorShape set, stored;
  };
  const Case cases[] = {
      {"brush", false, vxcsRoundRect, vxcsRoundRect},
      {"brush", false, vxcsCustom, vxcsCustom},
      {"clone", false, vxcsRoundRect, vxcsRectangle},
      {"clone", false, vxcsRectangle, vxcsRectangle},
      {"retouch", false, vxcsRoundRect, vxcsRectangle},
      {"retouch", true, vxcsRoundRect, vxcsCircle},
      {"retouch", true, vxcsRectangle, vxcsCircle},
      {"retouch", true, vxcsDefault, vxcsDefault},
  };
  for (const Case& c : cases) {
    TVexiloView view;
    TVXCursorToolInteraction* t = c.tool[0] == 'b'   ? static_cast<TVXCursorToolInteraction*>(view.BrushTool())
                                  : c.tool[0] == 'c' ? static_cast<TVXCursorToolInteraction*>(view.CloneTool())
                                                     : view.RetouchTool();
    // The warp mode is set before the shape, because the stored shape is decided when
    // SetBrushShape runs.
    if (c.warp) view.RetouchTool()->SetRetouchMode(vxrmWarp);
    t->SetBrushShape(c.set);
    EXPECT_EQ(t->BrushShape(), c.stored) << c.tool << " " << int(c.set);
  }
}

// CursorOutlineShape resolves the default shape to a circle, or to a rectangle for an image brush
// that has pixels. A rounded rectangle outline survives for solid, gradient and spray fills but
// becomes a rectangle for textured, eraser and image fills. The warping retouch row draws a circle
// even for a custom shape.
TEST(BrushSettings, OutlineShapeFollowsShapeFillAndToolKind) {
  struct Case {
    char tool;  // b(rush), c(lone), w(arping retouch)
    TVXCursorShape shape;
    TVXBrushFill fill;
    bool image;  // the brush image has pixels
    TVXCursorShape outline;
    TVXBrushFill effective;
  };
  const Case cases[] = {
      {'b', vxcsDefault, vxbfSolid, false, vxcsCircle, vxbfSolid},
      {'b', vxcsDefault, vxbfImage, true, vxcsRectangle, vxbfImage},
      {'b', vxcsDefault, vxbfImage, false, vxcsCircle, vxbfSolid},  // no image: a plain fill
      {'b', vxcsRoundRect, vxbfGradient, false, vxcsRoundRect, vxbfGradient},
      {'b', vxcsRoundRect, vxbfSpray, false, vxcsRoundRect, vxbfSpray},
      {'b', vxcsRoundRect, vxbfTexturedSpray, false, vxcsRoundRect, vxbfTexturedSpray},
      {'b', vxcsRoundRect, vxbfTextured, false, vxcsRectangle, vxbfTextured},
      {'b', vxcsRoundRect, vxbfEraser, false, vxcsRectangle, vxbfEraser},
      {'b', vxcsRoundRect, vxbfImage, true, vxcsRectangle, vxbfImage},
      {'b', vxcsCustom, vxbfImage, true, vxcsCustom, vxbfImage},
      {'c', vxcsDefault, vxbfSolid, false, vxcsCircle, vxbfSolid},
      {'c', vxcsRectangle, vxbfSolid, false, vxcsRectangle, vxbfSolid},
      {'w', vxcsCustom, vxbfSolid, false, vxcsCircle, vxbfSolid},  // warping draws a circle
  };
  for (const Case& c : cases) {
    TVexiloView view;
    TVXCursorToolInteraction* t;
    if (c.tool == 'b') {
      TVXBrushToolInteraction* b = view.BrushTool();
      b->SetBrushFill(c.fill);
      // Allocating 4x3 pixels is what counts as having an image. Without it, EffectiveBrushFill
      // falls back from image to solid.
      if (c.image) b->BrushImage()->Allocate(4, 3, vx24RGB);
      t = b;
    } else if (c.tool == 'c') {
      t = view.CloneTool();
    } else {
      view.RetouchTool()->SetRetouchMode(vxrmWarp);
      t = view.RetouchTool();
    }
    t->SetBrushShape(c.shape);
    EXPECT_EQ(t->CursorOutlineShape(), c.outline) << c.tool << " " << int(c.shape) << " " << int(c.fill);
    EXPECT_EQ(t->EffectiveBrushFill(), c.effective) << c.tool << " " << int(c.shape) << " " << int(c.fill);
  }
}

// Finite values out of range are clamped: transparency to 0..255, feathering to 0..1000, texture
// alpha to 0..255, brush step to at least -VXMaxBrushSize, eraser opacity and pen strengths to
// 0..1, and spray density to at least 0.
TEST(BrushSettings, OutOfRangeNumbersAreClampedOrRefused) {
  TVexiloView view;
  TVXBrushToolInteraction& b = *view.BrushTool();
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

  b.SetTransparency(300);
  EXPECT_EQ(b.Transparency(), 255);
  b.SetTransparency(-1);
  EXPECT_EQ(b.Transparency(), 0);
  b.SetFeathering(-5);
  EXPECT_EQ(b.Feathering(), 0);
  b.SetFeathering(std::numeric_limits<int>::max());
  EXPECT_EQ(b.Feathering(), 1000);
  b.SetAlphaTextureMin(-3);
  EXPECT_EQ(b.AlphaTextureMin(), 0);
  b.SetAlphaTextureMax(256);
  EXPECT_EQ(b.AlphaTextureMax(), 255);
  b.SetBrushStep(std::numeric_limits<int>::min());
  EXPECT_EQ(b.BrushStep(), -VXMaxBrushSize);
  b.SetEraserOpacity(2.0);
  EXPECT_EQ(b.EraserOpacity(), 1.0);
  b.SetEraserOpacity(-inf);
  EXPECT_EQ(b.EraserOpacity(), 0.0);
  b.SetSprayDensity(-1);
  EXPECT_EQ(b.SprayDensity(), 0.0);
  b.PenEffects()->SetBrushSizeStrength(1.5);
  EXPECT_EQ(b.PenEffects()->BrushSizeStrength(), 1.0);
  b.PenEffects()->SetOpacityStrength(-inf);
  EXPECT_EQ(b.PenEffects()->OpacityStrength(), 0.0);

  // A value that cannot be placed is refused and the setting stays.
  b.SetBrushRotate(30);
  // NaN, and for rotate and spray density also positive infinity, throw EVXException instead of
  // clamping, and the previous value stays: rotate 30, spray 0, size strength 1. Eraser opacity,
  // however, clamps negative infinity to 0.
  EXPECT_THROW(b.SetBrushRotate(nan), EVXException);
  EXPECT_THROW(b.SetBrushRotate(inf), EVXException);
  EXPECT_EQ(b.BrushRotate(), 30);
  EXPECT_THROW(b.SetSprayDensity(nan), EVXException);
  EXPECT_THROW(b.SetSprayDensity(inf), EVXException);
  EXPECT_THROW(b.SetEraserOpacity(nan), EVXException);
  EXPECT_THROW(b.PenEffects()->SetBrushSizeStrength(nan), EVXException);
  EXPECT_THROW(b.PenEffects()->SetOpacityStrength(nan), EVXException);
  EXPECT_EQ(b.SprayDensity(), 0.0);
  EXPECT_EQ(b.PenEffects()->BrushSizeStrength(), 1.0);
}

}  // namespace
}  // namespace vexilo
