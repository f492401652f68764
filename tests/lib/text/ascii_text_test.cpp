#include "lib/text/ascii_text.h"

#include <gtest/gtest.h>

namespace {

struct CompareCase {
  std::string a;
  std::string b;
  bool equal;
  bool starts;  // a starts with b
};
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.a << " / " << c.b; }

class AsciiCompare : public testing::TestWithParam<CompareCase> {};

TEST_P(AsciiCompare, IgnoresOnlyAsciiLetterCase) {
  const auto& c = GetParam();
  EXPECT_EQ(vemo::ascii_iequals(c.a, c.b), c.equal);
  EXPECT_EQ(vemo::ascii_istarts_with(c.a, c.b), c.starts);
}

INSTANTIATE_TEST_SUITE_P(Table, AsciiCompare,
                         testing::Values(CompareCase{"PDF", "pdf", true, true}, CompareCase{"Docx", "dOCX", true, true},
                                         CompareCase{"HTTPS://x", "https:", false, true},
                                         CompareCase{"pdf", "pdfx", false, false}, CompareCase{"[", "{", false, false},
                                         CompareCase{"@", "`", false, false},
                                         CompareCase{"\xC3\x89", "\xC3\xA9", false, false},  // É is not é
                                         CompareCase{"", "", true, true}));

}  // namespace
