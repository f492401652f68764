#include "lib/text/base64.h"

#include <gtest/gtest.h>

namespace {

struct Base64Case {
  std::string text;
  std::optional<std::string> decoded;  // none: refused
  std::string reason;                  // the failure text, when it is pinned
};
void PrintTo(const Base64Case& c, std::ostream* os) { *os << testing::PrintToString(c.text); }

class Base64Strict : public testing::TestWithParam<Base64Case> {};

TEST_P(Base64Strict, DecodesOnlyTheCanonicalForm) {
  const auto& c = GetParam();
  const auto got = vemo::decode_base64_strict(c.text);
  if (c.decoded) {
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(std::string(got->begin(), got->end()), *c.decoded);
    EXPECT_EQ(vemo::encode_base64(*got), c.text);
  } else {
    ASSERT_FALSE(got.ok());
    if (!c.reason.empty()) {
      EXPECT_EQ(got.error(), c.reason);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Base64Strict,
    testing::Values(Base64Case{"", "", ""}, Base64Case{"QQ==", "A", ""}, Base64Case{"QUI=", "AB", ""},
                    Base64Case{"QUJD", "ABC", ""}, Base64Case{"AP8A", std::string("\0\xFF\0", 3), ""},
                    Base64Case{"+/+/", "\xFB\xFF\xBF", ""},
                    Base64Case{"QR==", std::nullopt, "末尾字符的未用位不为零"},
                    Base64Case{"QUJ=", std::nullopt, "末尾字符的未用位不为零"},
                    Base64Case{"QQ", std::nullopt, "长度 2 不是 4 的倍数"}, Base64Case{"QQ=", std::nullopt, ""},
                    Base64Case{"Q===", std::nullopt, ""}, Base64Case{"====", std::nullopt, ""},
                    Base64Case{"QQ=A", std::nullopt, "第 3 个字符处的填充“=”位置不对"},
                    Base64Case{"QUJD=", std::nullopt, ""}, Base64Case{"QUJD====", std::nullopt, ""},
                    Base64Case{" QUJD", std::nullopt, ""},
                    Base64Case{"QU D", std::nullopt, "第 3 个字符空格不属于 Base64 字母表"},
                    Base64Case{"QUJD\r\n", std::nullopt, ""},
                    Base64Case{"QUJ\n", std::nullopt, "第 4 个字符空白字符不属于 Base64 字母表"},
                    Base64Case{"QU-_", std::nullopt, "第 3 个字符“-”不属于 Base64 字母表"},
                    Base64Case{"QU\xC3\xA9=", std::nullopt, ""},
                    // libsodium 1.0.18 alone decodes this to three bytes.
                    Base64Case{"g\xCBg\xCB", std::nullopt, "第 2 个字符字节 0xCB不属于 Base64 字母表"}));

}  // namespace
