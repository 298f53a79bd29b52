// Shared value types of the library: colours, rectangles, points, sets and the
// small toolkit types that appear in the public signatures.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace vexilo {

// A colour: red in bits 0..7, green in 8..15, blue in 16..23. A top byte of 0xFF
// names a system colour that is resolved through the system colour table.
using TColor = uint32_t;

constexpr TColor clNone = 0x1FFFFFFF;     // transparent / no colour
constexpr TColor clDefault = 0x20000000;  // "use the default"

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: 0xFF000000 + index into the system colour table.
constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

constexpr int SystemColorCount = 25;

// Resolves system colours through the system colour table; other colours are
// returned as they are (top byte included).
TColor ColorToRGB(TColor c);
// Replaces one entry of the system colour table (a host may follow its theme).
void SetSystemColor(TColor systemColor, TColor rgb);

constexpr uint8_t GetRValue(TColor c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GetGValue(TColor c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(TColor c) { return uint8_t((c >> 16) & 0xFF); }
constexpr TColor RGBToColor(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Rectangles are end-exclusive in the GDI sense where the window system uses
// them; the bitmap routines say where they take Right/Bottom as inclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  constexpr int32_t Width() const { return Right - Left; }
  constexpr int32_t Height() const { return Bottom - Top; }
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return TRect{l, t, r, b}; }
constexpr TPoint Point(int32_t x, int32_t y) { return TPoint{x, y}; }

// Intersection of two rectangles; returns false (and an empty rectangle) when
// they do not overlap.
bool IntersectRect(TRect& dst, const TRect& a, const TRect& b);
// Smallest rectangle holding both; an empty operand is ignored.
TRect UnionRect(const TRect& a, const TRect& b);
constexpr bool PtInRect(const TRect& r, const TPoint& p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// A set of enumeration values; bit i is the element with ordinal i.
template <typename E, std::size_t N = 256>
class TVXSet {
 public:
  constexpr TVXSet() = default;
  TVXSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  bool Contains(E e) const { return bits_.test(std::size_t(e)); }
  TVXSet& Include(E e) {
    bits_.set(std::size_t(e));
    return *this;
  }
  TVXSet& Exclude(E e) {
    bits_.reset(std::size_t(e));
    return *this;
  }
  bool Empty() const { return bits_.none(); }
  std::size_t Count() const { return bits_.count(); }
  TVXSet operator+(const TVXSet& o) const { return FromBits(bits_ | o.bits_); }
  TVXSet operator-(const TVXSet& o) const { return FromBits(bits_ & ~o.bits_); }
  TVXSet operator*(const TVXSet& o) const { return FromBits(bits_ & o.bits_); }
  friend bool operator==(const TVXSet&, const TVXSet&) = default;
  const std::bitset<N>& Bits() const { return bits_; }
  static TVXSet FromBits(const std::bitset<N>& b) {
    TVXSet s;
    s.bits_ = b;
    return s;
  }

 private:
  std::bitset<N> bits_;
};

// Toolkit types used in signatures.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
// The last element is the toolkit's "ssHorizontal" (a horizontal wheel); it is
// renamed here because TScrollStyle owns the name ssHorizontal.
enum TShiftStateItem : uint8_t {
  ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssTouch, ssPen, ssCommand, ssHorizontalWheel
};
using TShiftState = TVXSet<TShiftStateItem, 16>;
using TCursor = int16_t;  // 0 the default cursor, -1 none
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;

enum TBorderStyle : uint8_t { bsNone, bsSingle };
enum TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

}  // namespace vexilo
