// The wildcard rules on their own, including the cases a listing cannot easily show.
#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace tess::platform {
namespace {

// A trailing ".*" also matches a name with no dot at all, so "*.*" takes "noext" and "TESSELORA.*"
// takes "TESSELORA". "TESSELORA Solo 3D.lnk" still fails, because a space follows the stem where
// the pattern wants a dot or the end.
TEST(WildcardTest, Matches) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*", "anything", true},
      {"*", "", true},
      {"*.*", "noext", true},
      {"*.lnk", "TESSELORA.LNK", true},
      {"TESSELORA.*", "tesselora.lnk", true},
      {"TESSELORA.*", "TESSELORA Solo 3D.lnk", false},
      {"TESSELORA.*", "TESSELORA", true},
      {"Tessel*.pif", "Tesselora 2.pif", true},
      {"Tessel*.pif", "Tesselora.pif.bak", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"*a*b*c*", "xxaxxbxxcxx", true},
      {"*a*b*c*", "xxaxxcxxbxx", false},
      {"*.txt", "a.txt.txt", true},
      {"\xc4*", "\xe4rger", false},  // only A-Z fold
      {"ab", "AB", true},
      {"ab", "abc", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

// Fifty stars over 5000 equal letters can be split in an astronomical number of ways. The pattern
// ending in "b" can never match, so a matcher that retried every split would not come back from
// the second check.
TEST(WildcardTest, LongNamesDoNotBlowUp) {
  std::string name(5000, 'a');
  std::string pattern;
  for (int i = 0; i < 50; ++i) {
    pattern += "*a";
  }
  EXPECT_TRUE(MatchesWildcard(pattern, name));
  EXPECT_FALSE(MatchesWildcard(pattern + "b", name));
}

TEST(WildcardTest, HasWildcard) {
  EXPECT_TRUE(HasWildcard("a*"));
  EXPECT_TRUE(HasWildcard("?"));
  EXPECT_FALSE(HasWildcard("plain.txt"));
}

}  // namespace
}  // namespace tess::platform
