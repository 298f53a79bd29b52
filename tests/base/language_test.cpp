// The word table: English by default, other languages by identifier name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/vx_exception.h"
#include "base/vx_language.h"

namespace vexilo {
namespace {

TEST(Language, EveryIdentifierHasANameAndAnEnglishWord) {
  std::set<std::string> names;
  // Each identifier below VXMsgCount needs a non-empty English word and a unique name with the
  // VXMsg_ prefix, since languages refer to words by name.
  for (int i = 0; i < VXMsgCount; ++i) {
    const TVXMsg id = TVXMsg(i);
    EXPECT_STRNE(VXEnglishWord(id), "") << i;
    EXPECT_EQ(std::string(VXMsgName(id)).rfind("VXMsg_", 0), 0u) << i;
    EXPECT_TRUE(names.insert(VXMsgName(id)).second) << VXMsgName(id);
  }
  EXPECT_STREQ(VXMsgName(VXMsg_EraserOpacity), "VXMsg_EraserOpacity");
  EXPECT_EQ(VXWord(VXMsg_EraserOpacity), "Eraser Opacity");
  // One past the last identifier gives an empty word rather than failing.
  EXPECT_EQ(VXWord(TVXMsg(VXMsgCount)), "");
}

TEST(Language, InstalledWordsReplaceEnglishAndUnknownNamesAreRefused) {
  VXSetLanguage({{"VXMsg_Lock", "Sperren"}});
  EXPECT_EQ(VXWord(VXMsg_Lock), "Sperren");
  EXPECT_EQ(VXWord(VXMsg_Shape), "Shape") << "a word the language lacks stays English";

  // One unknown name refuses the whole table, so even the valid Shape entry is not installed.
  EXPECT_THROW(VXSetLanguage({{"VXMsg_Shape", "Form"}, {"VXMsg_NoSuchWord", "?"}}), EVXException);
  EXPECT_EQ(VXWord(VXMsg_Lock), "Sperren") << "a refused language changes nothing";
  EXPECT_EQ(VXWord(VXMsg_Shape), "Shape");

  // An empty table brings back English for every word.
  VXSetLanguage({});
  EXPECT_EQ(VXWord(VXMsg_Lock), "Lock");
}

}  // namespace
}  // namespace vexilo
