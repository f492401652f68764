#include "shell/updater/release_version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo::shell {
namespace {

ReleaseVersion parsed(const std::string& text) {
  auto version = parse_release_version(text);
  if (!version) ADD_FAILURE() << "does not parse: " << text;
  return version.value_or(ReleaseVersion{});
}

// Every text ranks strictly below each one after it.
TEST(ReleaseVersionOrder, AscendingListIsStrictlyOrdered) {
  const std::vector<std::string> ascending = {
      "0.1.2",        "0.1.3",          "0.1.10",         "0.2.0-beta.1",  "0.2.0",       "1.0.0-alpha",
      "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11", "1.0.0-rc.1",
      "1.0.0",        "1.0.1",          "1.10.0",         "2.0.0",         "18446744073709551615.0.0"};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      const auto order = compare_precedence(parsed(ascending[i]), parsed(ascending[j]));
      const auto expected = i <=> j;
      EXPECT_EQ(order, expected) << ascending[i] << " vs " << ascending[j];
    }
  }
}

TEST(ReleaseVersionOrder, NumericPrereleaseIdentifiersRankBelowAlphanumericOnes) {
  EXPECT_EQ(compare_precedence(parsed("1.0.0-2"), parsed("1.0.0-10")), std::strong_ordering::less);
  EXPECT_EQ(compare_precedence(parsed("1.0.0-999"), parsed("1.0.0-a")), std::strong_ordering::less);
  EXPECT_EQ(compare_precedence(parsed("1.0.0-B"), parsed("1.0.0-a")), std::strong_ordering::less);  // ASCII order
  // Numeric identifiers longer than any machine number still order by value.
  EXPECT_EQ(compare_precedence(parsed("1.0.0-99999999999999999999"), parsed("1.0.0-100000000000000000000")),
            std::strong_ordering::less);
}

TEST(ReleaseVersionOrder, BuildMetadataIsIgnored) {
  EXPECT_EQ(compare_precedence(parsed("0.1.3+build.5"), parsed("0.1.3")), std::strong_ordering::equal);
  EXPECT_EQ(compare_precedence(parsed("0.1.3+001"), parsed("0.1.3+exp.sha.5114f85")), std::strong_ordering::equal);
  EXPECT_EQ(compare_precedence(parsed("0.2.0-rc.1+b-2"), parsed("0.2.0-rc.1")), std::strong_ordering::equal);
  EXPECT_EQ(compare_precedence(parsed("0.1.2+zzz"), parsed("0.1.3")), std::strong_ordering::less);
}

TEST(ReleaseVersionParse, ReadsCoreAndPrerelease) {
  const auto version = parse_release_version("10.20.30-rc.1.x-y+build");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->major, 10u);
  EXPECT_EQ(version->minor, 20u);
  EXPECT_EQ(version->patch, 30u);
  EXPECT_EQ(version->prerelease, (std::vector<std::string>{"rc", "1", "x-y"}));
}

class InvalidReleaseVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(InvalidReleaseVersion, IsRefused) { EXPECT_FALSE(parse_release_version(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Texts, InvalidReleaseVersion,
                         ::testing::Values("", "v0.1.3", "V0.1.3", "0.1", "0.1.3.4", "01.1.3", "0.01.3", "0.1.03",
                                           "0.1.3-", "0.1.3+", "0.1.3-beta..1", "0.1.3-beta.", "0.1.3-01",
                                           "0.1.3-beta_1", "0.1.3+a+b", "0.1.3+a..b", " 0.1.3", "0.1.3 ", "0.1.-3",
                                           "-0.1.3", "a.b.c", "0..3", "0.1.3-ü", "18446744073709551616.0.0"));

}  // namespace
}  // namespace vemo::shell
