/*
 * Resolves system colours through a table kept in a function-local static, so the table exists at
 * its first lookup whatever the order of start-up, and computes rectangle intersection and union.
 * ColorToRGB and SetSystemColor share that table: a colour whose top byte is 0xFF carries an index
 * in its low byte, and an index at or beyond SystemColorCount reads black and writes nothing.
 */
#include "base/vx_types.h"

#include <algorithm>
#include <array>

namespace vexilo {

namespace {
// Default system colours (a light desktop theme). Hosts may replace entries
// with SetSystemColor to follow the theme in use.
std::array<TColor, SystemColorCount>& SystemColors() {
  // Entries follow the clXxx indices 0 to 24 in order; an entry inserted here would shift every
  // later system colour.
  static std::array<TColor, SystemColorCount> table = {
      RGBToColor(0xC8, 0xC8, 0xC8),  // clScrollBar
      RGBToColor(0x00, 0x00, 0x00),  // clBackground
      RGBToColor(0x99, 0xB4, 0xD1),  // clActiveCaption
      RGBToColor(0xBF, 0xCD, 0xDB),  // clInactiveCaption
      RGBToColor(0xF0, 0xF0, 0xF0),  // clMenu
      RGBToColor(0xFF, 0xFF, 0xFF),  // clWindow
      RGBToColor(0x64, 0x64, 0x64),  // clWindowFrame
      RGBToColor(0x00, 0x00, 0x00),  // clMenuText
      RGBToColor(0x00, 0x00, 0x00),  // clWindowText
      RGBToColor(0x00, 0x00, 0x00),  // clCaptionText
      RGBToColor(0xB4, 0xB4, 0xB4),  // clActiveBorder
      RGBToColor(0xF4, 0xF7, 0xFC),  // clInactiveBorder
      RGBToColor(0xAB, 0xAB, 0xAB),  // clAppWorkSpace
      RGBToColor(0x00, 0x78, 0xD7),  // clHighlight
      RGBToColor(0xFF, 0xFF, 0xFF),  // clHighlightText
      RGBToColor(0xF0, 0xF0, 0xF0),  // clBtnFace
      RGBToColor(0xA0, 0xA0, 0xA0),  // clBtnShadow
      RGBToColor(0x6D, 0x6D, 0x6D),  // clGrayText
      RGBToColor(0x00, 0x00, 0x00),  // clBtnText
      RGBToColor(0x00, 0x00, 0x00),  // clInactiveCaptionText
      RGBToColor(0xFF, 0xFF, 0xFF),  // clBtnHighlight
      RGBToColor(0x69, 0x69, 0x69),  // cl3DDkShadow
      RGBToColor(0xE3, 0xE3, 0xE3),  // cl3DLight
      RGBToColor(0x00, 0x00, 0x00),  // clInfoText
      RGBToColor(0xFF, 0xFF, 0xE1),  // clInfoBk
  };
  return table;
}
}  // namespace

TColor ColorToRGB(TColor c) {
  if ((c & 0xFF000000u) == clSystemColor) {
    uint32_t idx = c & 0xFFu;
    if (idx < SystemColorCount) return SystemColors()[idx];
    return clBlack;
  }
  return c;
}

void SetSystemColor(TColor systemColor, TColor rgb) {
  if ((systemColor & 0xFF000000u) != clSystemColor) return;
  uint32_t idx = systemColor & 0xFFu;
  // Only the 24 colour bits are stored, so a looked-up entry is always a plain RGB value, never
  // another system colour reference.
  if (idx < SystemColorCount) SystemColors()[idx] = rgb & 0xFFFFFF;
}

bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
  // The overlap takes the larger near edges and the smaller far edges: (0,0,10,10) with
  // (5,5,20,20) gives (5,5,10,10), while (0,0,5,5) with (6,6,9,9) gives Right 5 <= Left 6, which
  // is empty.
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.IsEmpty()) {
    dst = TRect{};
    return false;
  }
  dst = r;
  return true;
}

TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

}  // namespace vexilo
