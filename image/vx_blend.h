// Blend modes and the other small enumerations of the compositing operations,
// the per-pixel blend, and the row kernels the compositing loops are built of.
//
// Every blend formula is written once (vx_blend.cpp) as a per-pixel function;
// the row functions apply it and are chosen once per call by mode.
#pragma once

#include <cstdint>

#include "image/vx_pixel.h"

namespace vexilo {

enum TVXRenderOperation : uint8_t {
  vxlNormal = 0,
  vxlAdd,
  vxlSub,
  vxlDiv,
  vxlMul,
  vxlOR,
  vxlAND,
  vxlXOR,
  vxlMAX,
  vxlMIN,
  vxlAverage,  // 10
  vxlScreen,
  vxlNegation,
  vxlExclusion,
  vxlOverlay,
  vxlHardLight,
  vxlSoftLight,
  vxlXFader,
  vxlColorEdge,
  vxlColorBurn,
  vxlInverseColorDodge,  // 20
  vxlInverseColorBurn,
  vxlSoftDodge,
  vxlSoftBurn,
  vxlReflect,
  vxlGlow,
  vxlFreeze,
  vxlEat,
  vxlSubtractive,
  vxlInterpolation,
  vxlStamp,  // 30
  vxlRed,
  vxlGreen,
  vxlBlue,
  vxlHue,
  vxlSaturation,
  vxlColor,
  vxlLuminosity,
  vxlStereoBW,
  vxlStereoColor,
  vxlStereoColorDubois,  // 40
  vxlStereoEven,
  vxlStereoOdd,
  vxlLuminosity2,
  vxlStereoRedGreen,
};
constexpr int VXRenderOperationCount = 45;

enum TVXMergeMethod : uint8_t {
  vxmmMax = 0,
  vxmmMin = 1,
  vxmmAdd = 2,
  vxmmSubtract = 3,
  vxmmReplaceWithSrc = 4,
};

enum TVXAntialiasMode : uint8_t { vxrNone = 0, vxrFast = 1, vxrBilinear = 2, vxrBicubic = 3 };

// The blended pixel that replaces D when S is drawn over it with Op; y is the
// destination row (the row-interleaving stereo modes look at it). An ordinal
// outside the enumeration blends as vxlNormal.
TRGB BlendPixel(TRGB S, TRGB D, int y, TVXRenderOperation Op);

// B[i] = blend(S[i], D[i]) for n pixels of destination row y. B may be D.
using TVXBlendRowFn = void (*)(const TRGB* S, const TRGB* D, TRGB* B, int n, int y);
TVXBlendRowFn BlendRowFunction(TVXRenderOperation Op);

// Whether the blend looks at the destination row index (the row-interleaving
// stereo modes): two rows of the same pixels then need not blend alike.
constexpr bool BlendDependsOnRow(TVXRenderOperation Op) {
  return Op == vxlStereoEven || Op == vxlStereoOdd;
}

// The interpolation table T[i] = round(64 - 64 cos(i pi / 255)), built once.
const uint8_t* InterpolationTable();

// D[i] += floor((B[i] - D[i]) * a / 256) on n pixels, channel by channel, with
// the pixel's alpha A[i] (0..255). This is the "alpha x 1024, one multiply and
// a shift by 18" update, carried out in 16-bit lanes at vxsimdAVX2.
void AlphaLerpRow(const TRGB* B, TRGB* D, const uint8_t* A, int n);
// The same with one alpha for the whole run.
void AlphaLerpRowConst(const TRGB* B, TRGB* D, uint8_t a, int n);

// D[i] = max(D[i], S[i]) on n bytes (alpha merged by keeping the larger).
void MaxBytesRow(const uint8_t* S, uint8_t* D, int n);

}  // namespace vexilo
