#include "utf8.h"

#include <gtest/gtest.h>

namespace {

struct LossyCase {
  const char* name;
  std::string input;
  std::string expected;
  bool valid;
};

void PrintTo(const LossyCase& c, std::ostream* os) { *os << c.name; }

class Utf8Lossy : public testing::TestWithParam<LossyCase> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const auto& c = GetParam();
  EXPECT_EQ(vemo::utf8_lossy(c.input), c.expected);
  EXPECT_EQ(vemo::is_valid_utf8(c.input), c.valid);
}

const std::string R = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Lossy,
    testing::Values(LossyCase{"ascii", "abc.pdf", "abc.pdf", true},
                    LossyCase{"chinese", "合同纠纷", "合同纠纷", true},
                    LossyCase{"four_byte", "\xF0\x9F\x93\x84", "\xF0\x9F\x93\x84", true},
                    LossyCase{"lone_continuation", "a\x80z", "a" + R + "z", false},
                    LossyCase{"latin1_byte", "caf\xE9.pdf", "caf" + R + ".pdf", false},
                    LossyCase{"truncated_three_byte", "\xE5\x90" "b", R + "b", false},
                    LossyCase{"truncated_at_end", "x\xE5\x90", "x" + R, false},
                    LossyCase{"overlong", "\xC0\xAF", R + R, false},
                    LossyCase{"surrogate", "\xED\xA0\x80", R + R + R, false},
                    LossyCase{"above_max", "\xF4\x90\x80\x80", R + R + R + R, false},
                    LossyCase{"empty", "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
