// The pieces a dab is made of: the cached tips (a drawn shape, or the brush
// image turned, cropped and cut), the spray and texture fills that work per
// pixel in place, and the random rules of their alpha. The brush-like tools
// call them from PaintDab and GetBrushPreview (TVXCursorToolInteraction).
#pragma once

#include <cstdint>
#include <memory>

#include "base/vx_gradient.h"
#include "base/vx_types.h"
#include "view/vx_view_types.h"

namespace vexilo {

class TVXBitmap;

// The process-wide generator of the sprays and textures: a uniform integer
// 0 .. k - 1 (0 for k <= 0), reseeded from the clock by VXRandomize; tests
// seed it to repeat a dab.
int VXRandom(int64_t k);
void VXRandomize();
void VXRandSeed(uint64_t Seed);

// New alpha of a pixel of current alpha c under a textured spray dot or a
// texture, with the limits lo and hi; never below c, capped at 255.
uint8_t VXTexturedSprayAlpha(int c, int lo, int hi);
uint8_t VXTextureAlpha(int c, int lo, int hi);

// A W x H tip, 24-bit with an alpha channel: the shape (an ellipse, a
// rectangle for vxcsRectangle or a W or H of 1, a rounded rectangle with
// corners of Min(W, H) div 3 for vxcsRoundRect) filled with Color1, or with a
// gradient to Color2 in direction Gradient when both are colours and differ,
// at opacity Opacity; smoothed when AntiAlias and neither a rectangle nor a
// gradient; then turned by Rotate degrees on white.
std::unique_ptr<TVXBitmap> VXBuildShapeTip(int W, int H, TVXCursorShape Shape, double Opacity, bool AntiAlias,
                                           double Rotate, TVXGDIPlusGradient Gradient, TColor Color1,
                                           TColor Color2);

// The box a W x H tip fills once turned by Degrees about its centre: the
// extents of its corner pixels (0, 0) .. (W - 1, H - 1), plus one.
void VXTurnedBoxSize(int W, int H, double Degrees, double& BW, double& BH);

// Clears the alpha of Tip outside the ellipse inscribed in it (the four
// corners cut along arcs of radii width div 2, height div 2).
void VXCutEllipseCorners(TVXBitmap& Tip);

// Sprays n + 1 dots, n = Round(Min(W, H) * Density), over the W x H box at
// (X, Y) of Target (24-bit with an alpha channel): inside the inscribed
// ellipse unless Shape is vxcsRectangle or a side is 1 (grown by 3 % for
// vxcsRoundRect). A dot sets Color and alpha Alpha, or with Textured the
// textured-spray rule with lo, hi. Column 0 and row 0 are never sprayed.
// Returns the number of dots placed (those within the target included).
int64_t VXSpray(TVXBitmap& Target, int X, int Y, int W, int H, TVXCursorShape Shape, TColor Color,
                double Density, bool Textured, uint8_t Alpha, int Lo, int Hi);

// Textures the box from (X, Y) to (X + W, Y + H), both included and clipped
// to Target (which must be vx24RGB, else "Unexpected Error (#11026)"):
// colour Color, alpha raised by the texture rule with lo, hi (scaled down
// towards the edges with Centered), within the inscribed ellipse for
// vxcsCircle.
void VXTexture(TVXBitmap& Target, int X, int Y, int W, int H, TVXCursorShape Shape, TColor Color,
               bool Centered, int Lo, int Hi);

}  // namespace vexilo
