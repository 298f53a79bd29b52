// The rules of mouse navigation on their own: zoom steps with the fit stop,
// the zoom and scroll of one wheel notch, the scroll axis, and the steps of
// the smooth scroll and zoom.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "base/vx_exception.h"
#include "view/vx_navigation_steps.h"

namespace vexilo {
namespace {

// Used to show that an infinite zoom passes through stepping unchanged.
constexpr double kInf = std::numeric_limits<double>::infinity();

// In and out move along a fixed ladder, for example 150→200 and 620→500. A nonzero ideal is a fit
// stop taken when it falls before the next step: in from 100 with ideal 120 gives 120, out with 80
// gives 80. An ideal of 100.5 shares the whole zoom 100 and is skipped, and 74.5 lies beyond step
// 75. Results never go below 1.
TEST(NavigationSteps, NextZoomStep) {
  struct Case {
    bool in;
    double current, ideal, expected;
  };
  const Case cases[] = {
      {true, 150, 0, 200},   {true, 149.9, 0, 150}, {false, 1, 0, 1},     {false, 1000, 0, 750},
      {true, 100, 120, 120}, {false, 620, 0, 500},  {false, 500, 0, 400}, {true, 499.5, 0, 500},
      {false, 200, 0, 150},  {false, 200.5, 0, 100}, {true, 0.5, 0, 1},   {true, -5, 0, 1},
      {false, 0.5, 0, 1},    {false, 100, 80, 80},  {false, 100, 75.5, 75.5}, {false, 100, 74.5, 75},
      {true, 100, 100.5, 150},  // the same whole zoom: no stop
      {true, 100, 150, 150},    {true, kInf, 0, kInf}, {false, kInf, 0, kInf},
      {true, 100, std::numeric_limits<double>::quiet_NaN(), 150},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextZoomStep(c.in, c.current, c.ideal), c.expected)
        << (c.in ? "in from " : "out from ") << c.current << " ideal " << c.ideal;
  EXPECT_DOUBLE_EQ(NextZoomStep(true, 1e300, 0), 1e300);
  // A NaN ideal is ignored, but a NaN current zoom throws.
  EXPECT_THROW(NextZoomStep(true, std::numeric_limits<double>::quiet_NaN(), 0), EVXException);
}

TEST(NavigationSteps, ZoomStepChains) {
  struct Case {
    bool in;
    double start;
    std::vector<double> steps;
  };
  // Zooming out from 100 stops at 1 and stays there on the next step.
  const Case cases[] = {
      {true, 100, {150, 200, 300, 400, 500, 750, 1000}},
      {false, 100, {75, 50, 33, 25, 10, 5, 1, 1}},
      {false, 620, {500, 400}},
  };
  for (const Case& c : cases) {
    double z = c.start;
    std::vector<double> got;
    for (size_t i = 0; i < c.steps.size(); ++i) got.push_back(z = NextZoomStep(c.in, z, 0));
    EXPECT_EQ(got, c.steps) << c.start;
  }
}

// Percentage steps are value percent of the current zoom, rounded and at least 1. For example, 8%
// of 10 is 0.8, which rounds to 1, and 8% of 6.25 is 0.5, which rounds to even 0 and is raised to
// 1. A nonzero maxZoom caps the result in both directions: 500 going down still gives 400.
// Absolute steps add value times direction.
TEST(NavigationSteps, WheelZoom) {
  struct Case {
    double current;
    TVXMouseWheelParamsVariation variation;
    int value, direction, maxZoom;
    double expected;
  };
  const Case cases[] = {
      {100, vxmwPercentage, 8, 1, 0, 108},  {100, vxmwPercentage, 8, -1, 0, 92},
      {10, vxmwPercentage, 8, 1, 0, 11},    // 0.8 rounds to 1, the least step
      {6.25, vxmwPercentage, 8, 1, 0, 7.25},  // 0.5 rounds to even 0: still 1
      {396, vxmwPercentage, 8, 1, 400, 400}, {500, vxmwPercentage, 8, -1, 400, 400},
      {100, vxmwAbsolute, 8, 1, 0, 108},    {100, vxmwAbsolute, -30, 1, 0, 70},
      {100, vxmwPercentage, -50, 1, 0, 101},
      {100, vxmwAbsolute, INT_MAX, 1, 0, 100.0 + INT_MAX}, {100, vxmwAbsolute, INT_MIN, -1, 0, 100.0 - INT_MIN},
      {1e300, vxmwPercentage, INT_MAX, 1, 0, 1e300},
  };
  for (const Case& c : cases) {
    TVXMouseWheelParams p;
    p.SetVariation(c.variation);
    p.SetValue(c.value);
    EXPECT_DOUBLE_EQ(WheelZoom(c.current, p, c.direction, c.maxZoom), c.expected)
        << c.current << " value " << c.value << " d " << c.direction;
  }
}

// Percentage scrolls are value percent of the area, at least one pixel: 8% of 200 is 16, and 8% of
// 6 is 0.48, which becomes 1. Absolute scrolls multiply by the whole zoom factor, not below 1: 250
// gives factor 2 and 16 pixels. The last case is INT_MAX × INT_MAX / 100 in 64 bits.
TEST(NavigationSteps, WheelScroll) {
  struct Case {
    TVXMouseWheelParamsVariation variation;
    int value, area;
    double zoom;
    int64_t expected;
  };
  const Case cases[] = {
      {vxmwPercentage, 8, 200, 100, 16}, {vxmwPercentage, 8, 6, 100, 1},  // at least one pixel
      {vxmwPercentage, 8, 0, 100, 1},    {vxmwAbsolute, 8, 200, 100, 8},
      {vxmwAbsolute, 8, 200, 50, 8},     {vxmwAbsolute, 8, 200, 250, 16},  // whole zoom factor
      {vxmwAbsolute, INT_MIN, 200, 1e300, INT64_MIN}, {vxmwPercentage, INT_MAX, INT_MAX, 100, int64_t(46116860141324206)},
  };
  for (const Case& c : cases) {
    TVXMouseWheelParams p;
    p.SetVariation(c.variation);
    p.SetValue(c.value);
    EXPECT_EQ(WheelScrollStep(p, c.area, c.zoom), c.expected) << c.value << " over " << c.area;
  }
}

// The axis is horizontal with both set and Ctrl without Alt, with Alt alone when both is not set,
// or whenever travel is only horizontal. Zero travel stays vertical.
TEST(NavigationSteps, WheelScrollAxis) {
  struct Case {
    bool both, ctrl, alt;
    int mx, my;
    bool horizontal;
  };
  const Case cases[] = {
      {false, false, false, 100, 100, false}, {false, true, false, 100, 100, false},
      {true, true, false, 100, 100, true},    {true, true, true, 100, 100, false},
      {true, false, false, 100, 100, false},  {false, false, true, 100, 100, true},
      {false, false, false, 100, 0, true},    // only horizontal travel
      {true, true, true, 100, 0, true},       {false, false, false, 0, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WheelScrollsHorizontally(c.both, c.ctrl, c.alt, c.mx, c.my), c.horizontal)
        << c.both << c.ctrl << c.alt << " " << c.mx << "," << c.my;
}

// Each step closes one eighth of the gap: 100 + 100/8 = 112.5, then 87.5/8 ≈ 10.9. The sequence
// must finish within 200 steps, close to 200.
TEST(NavigationSteps, SmoothZoomFrom100To200) {
  std::vector<double> zooms;
  double z = 100;
  for (int i = 0; i < 200; ++i) {
    const TVXSmoothZoomStep s = SmoothZoomStep(z, 200, 8);
    z = s.Zoom;
    zooms.push_back(z);
    if (s.Finished) break;
  }
  ASSERT_GE(zooms.size(), 3u);
  EXPECT_EQ(zooms[0], 112.5);
  EXPECT_NEAR(zooms[1] - zooms[0], 10.9, 0.05);
  EXPECT_LT(zooms.size(), 200u);
  EXPECT_NEAR(zooms.back(), 200, 1.0);
}

// Each scroll step moves current by the distance divided by divisor, rounded half to even: 80/8 =
// 10, 4/8 = 0.5 gives 0, 12/8 = 1.5 gives 2. With divisor 1 it lands on the target even across the
// full int range.
TEST(NavigationSteps, SmoothScrollAndMovingScrollTargets) {
  struct Scroll {
    int64_t current, target;
    int divisor;
    int64_t expected;
  };
  const Scroll scrolls[] = {
      {0, 80, 8, 10}, {80, 0, 8, 70}, {0, 4, 8, 0},  // half a pixel rounds to even
      {0, 12, 8, 2},  {INT_MIN, INT_MAX, 1, INT_MAX},
  };
  for (const Scroll& s : scrolls)
    EXPECT_EQ(SmoothScrollStep(s.current, s.target, s.divisor), s.expected) << s.current << " to " << s.target;

  struct Moving {
    int pos, client, max;
    int64_t expected;
  };
  // Positions outside 0..client are clamped, so −50 matches 0 and 500 matches 99. For client 100
  // and max 999, the results run from −20 to 1017, and a client of 0 gives 0.
  const Moving moving[] = {
      {0, 100, 999, -20},    {50, 100, 999, 503},   {99, 100, 999, 1017},
      {-50, 100, 999, -20},  {500, 100, 999, 1017}, {50, 0, 999, 0},
      {INT_MAX, 100, INT_MAX, 2187212094},
  };
  for (const Moving& m : moving)
    EXPECT_EQ(MovingScrollTarget(m.pos, m.client, m.max), m.expected) << m.pos << " of " << m.client;
}

}  // namespace
}  // namespace vexilo
