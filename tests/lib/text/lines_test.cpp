#include "lib/text/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo {
namespace {

struct LinesCase {
  std::string text;
  std::vector<std::string_view> lines;
};

class Lines : public testing::TestWithParam<LinesCase> {};

TEST_P(Lines, SplitsOnLineEndsAndDropsThem) { EXPECT_EQ(lines_of(GetParam().text), GetParam().lines); }

INSTANTIATE_TEST_SUITE_P(Texts, Lines,
                         testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\n", {"a"}},
                                         LinesCase{"a\r\nb\r\n", {"a", "b"}}, LinesCase{"a\n\nb", {"a", "", "b"}},
                                         LinesCase{"\n", {""}}, LinesCase{"a\rb\n", {"a\rb"}},
                                         LinesCase{"律师：你好\r\n", {"律师：你好"}}));

}  // namespace
}  // namespace vemo
