/*
 * Keeps the English text of each message identifier in a table indexed by identifier, checked at
 * compile time to follow the enumeration's order. VXWord returns a translation installed by
 * VXSetLanguage under the identifier's name, falling back to English. VXSetLanguage rejects the
 * whole map if any key is not a known identifier name, leaving the installed words unchanged.
 * Identifiers outside the table give empty strings.
 */
#include "base/vx_language.h"

#include <array>
#include <string_view>

#include "base/vx_exception.h"

namespace vexilo {

namespace {

struct TEntry {
  TVXMsg Id;
  const char* Name;
  const char* English;
};

// Stringizes the identifier. VX_WORD(VXMsg_OK, "OK") gives {VXMsg_OK, "VXMsg_OK", "OK"}, so the
// translation key always matches the enumerator's spelling.
#define VX_WORD(id, text) TEntry{id, #id, text}
// If entries are left out, the trailing elements are value-initialized with Id 0, and for any
// index above 0 that fails the order check below. Extra entries do not compile.
constexpr std::array<TEntry, VXMsgCount> kWords = {{
    VX_WORD(VXMsg_BrushProperties, "Brush Properties"),
    VX_WORD(VXMsg_Shape, "Shape"),
    VX_WORD(VXMsg_Circle, "Circle"),
    VX_WORD(VXMsg_Rectangle, "Rectangle"),
    VX_WORD(VXMsg_RoundRect, "Rounded Rectangle"),
    VX_WORD(VXMsg_Color, "Color"),
    VX_WORD(VXMsg_SelectColor, "Select Color"),
    VX_WORD(VXMsg_ClickToSetTheGradientColor, "Click to set the gradient color"),
    VX_WORD(VXMsg_Gradient, "Gradient"),
    VX_WORD(VXMsg_None, "None"),
    VX_WORD(VXMsg_Horizontal, "Horizontal"),
    VX_WORD(VXMsg_Vertical, "Vertical"),
    VX_WORD(VXMsg_HorzCenter, "Horz. Center"),
    VX_WORD(VXMsg_VertCenter, "Vert. Center"),
    VX_WORD(VXMsg_Diagonal, "Diagonal"),
    VX_WORD(VXMsg_DiagCenter, "Diag. Center"),
    VX_WORD(VXMsg_Left, "Left"),
    VX_WORD(VXMsg_Right, "Right"),
    VX_WORD(VXMsg_Top, "Top"),
    VX_WORD(VXMsg_Bottom, "Bottom"),
    VX_WORD(VXMsg_TopLeft, "Top Left"),
    VX_WORD(VXMsg_TopRight, "Top Right"),
    VX_WORD(VXMsg_BottomLeft, "Bottom Left"),
    VX_WORD(VXMsg_BottomRight, "Bottom Right"),
    VX_WORD(VXMsg_Width, "Width"),
    VX_WORD(VXMsg_Height, "Height"),
    VX_WORD(VXMsg_BrushSize, "Brush Size"),
    VX_WORD(VXMsg_Lock, "Lock"),
    VX_WORD(VXMsg_LockAspectRatio, "Lock Aspect Ratio"),
    VX_WORD(VXMsg_Preview, "Preview"),
    VX_WORD(VXMsg_LoadBrush, "Load Brush"),
    VX_WORD(VXMsg_LoadAnImageFromFile, "Load an image from file"),
    VX_WORD(VXMsg_Other, "Other"),
    VX_WORD(VXMsg_Feathering, "Feathering"),
    VX_WORD(VXMsg_Rotation, "Rotation"),
    VX_WORD(VXMsg_Opacity, "Opacity"),
    VX_WORD(VXMsg_EraserOpacity, "Eraser Opacity"),
    VX_WORD(VXMsg_Tolerance, "Tolerance"),
    VX_WORD(VXMsg_SmudgePressure, "Smudge Pressure"),
    VX_WORD(VXMsg_BlurRadius, "Blur Radius"),
    VX_WORD(VXMsg_Intensity, "Intensity"),
    VX_WORD(VXMsg_SmoothRadius, "Smooth Radius"),
    VX_WORD(VXMsg_BlockSize, "Block Size"),
    VX_WORD(VXMsg_Brightness, "Brightness"),
    VX_WORD(VXMsg_Saturation, "Saturation"),
    VX_WORD(VXMsg_OK, "OK"),
    VX_WORD(VXMsg_Cancel, "Cancel"),
    VX_WORD(VXMsg_CannotLoadImage, "The image cannot be loaded"),
    VX_WORD(VXMsg_ImageFiles, "Image files"),
    VX_WORD(VXMsg_AllFiles, "All files"),
}};
#undef VX_WORD

// The table is indexed by identifier: its order must be the enumeration's.
constexpr bool TableInOrder() {
  for (size_t i = 0; i < kWords.size(); ++i)
    if (kWords[i].Id != TVXMsg(i)) return false;
  return true;
}
static_assert(TableInOrder(), "the word table follows the order of TVXMsg");

// Empty until VXSetLanguage installs a map; while it is empty, every word is English.
std::map<std::string, std::string>& Installed() {
  static std::map<std::string, std::string> words;
  return words;
}

// Guards every lookup, so an identifier at or past the table's size never reads beyond the array.
bool InTable(TVXMsg Id) { return size_t(Id) < kWords.size(); }

}  // namespace

const char* VXEnglishWord(TVXMsg Id) { return InTable(Id) ? kWords[Id].English : ""; }

const char* VXMsgName(TVXMsg Id) { return InTable(Id) ? kWords[Id].Name : ""; }

std::string VXWord(TVXMsg Id) {
  if (!InTable(Id)) return {};
  const auto& words = Installed();
  // When no language is installed, the map lookup is skipped.
  if (!words.empty()) {
    // The key is the identifier's name, such as "VXMsg_Cancel". A name missing from the map falls
    // back to English for that word alone, so a partial translation works.
    const auto it = words.find(kWords[Id].Name);
    if (it != words.end()) return it->second;
  }
  return kWords[Id].English;
}

void VXSetLanguage(const std::map<std::string, std::string>& Words) {
  // Every key is checked before anything is assigned. The first unknown name throws, and the
  // earlier installation survives whole.
  for (const auto& [name, word] : Words) {
    bool known = false;
    // Each key is compared against every table name in turn.
    for (const TEntry& e : kWords) known = known || std::string_view(e.Name) == name;
    if (!known) throw EVXException("Unknown word identifier: " + name);
  }
  // This replaces rather than merges, so words from an earlier call are dropped. An empty map
  // returns every word to English.
  Installed() = Words;
}

}  // namespace vexilo
