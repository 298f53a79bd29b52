// The words the library shows to users, keyed by identifier. English is built
// in; a program installs another language by giving words for the identifiers'
// names ("VXMsg_Shape" -> "Form"), and any identifier it leaves out stays English.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vexilo {

enum TVXMsg : uint16_t {
  VXMsg_BrushProperties = 0,
  VXMsg_Shape,
  VXMsg_Circle,
  VXMsg_Rectangle,
  VXMsg_RoundRect,
  VXMsg_Color,
  VXMsg_SelectColor,
  VXMsg_ClickToSetTheGradientColor,
  VXMsg_Gradient,
  VXMsg_None,
  VXMsg_Horizontal,
  VXMsg_Vertical,
  VXMsg_HorzCenter,
  VXMsg_VertCenter,
  VXMsg_Diagonal,
  VXMsg_DiagCenter,
  VXMsg_Left,
  VXMsg_Right,
  VXMsg_Top,
  VXMsg_Bottom,
  VXMsg_TopLeft,
  VXMsg_TopRight,
  VXMsg_BottomLeft,
  VXMsg_BottomRight,
  VXMsg_Width,
  VXMsg_Height,
  VXMsg_BrushSize,
  VXMsg_Lock,
  VXMsg_LockAspectRatio,
  VXMsg_Preview,
  VXMsg_LoadBrush,
  VXMsg_LoadAnImageFromFile,
  VXMsg_Other,
  VXMsg_Feathering,
  VXMsg_Rotation,
  VXMsg_Opacity,
  VXMsg_EraserOpacity,
  VXMsg_Tolerance,
  VXMsg_SmudgePressure,
  VXMsg_BlurRadius,
  VXMsg_Intensity,
  VXMsg_SmoothRadius,
  VXMsg_BlockSize,
  VXMsg_Brightness,
  VXMsg_Saturation,
  VXMsg_OK,
  VXMsg_Cancel,
  VXMsg_CannotLoadImage,
  VXMsg_ImageFiles,
  VXMsg_AllFiles,
};
constexpr int VXMsgCount = VXMsg_AllFiles + 1;

// The word of Id in the language in force.
std::string VXWord(TVXMsg Id);
// The built-in English word of Id; "" for an identifier outside the table.
const char* VXEnglishWord(TVXMsg Id);
// The name of Id as languages key it ("VXMsg_Shape"); "" outside the table.
const char* VXMsgName(TVXMsg Id);

// Installs a language: words by identifier name. An unknown name is refused
// with EVXException and leaves the language in force as it was. An empty map
// returns to English.
void VXSetLanguage(const std::map<std::string, std::string>& Words);

}  // namespace vexilo
