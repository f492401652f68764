// Memory candidates learnt from edits: one replaced phrase per edit, proposed once two documents share it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "main/account/phrase_learning.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// One edit as the text before and after it. An empty swap means that nothing can be learnt from
// the edit.
struct SwapCase {
  std::string before;
  std::string after;
  std::optional<main::PhraseSwap> swap;
};

class ReplacedPhrase : public ::testing::TestWithParam<SwapCase> {};

// The phrase is what remains between the common beginning and the common end. For 起诉人张三… and 原告张三…
// the end from 张三 on is shared, which leaves 起诉人 replaced by 原告.
TEST_P(ReplacedPhrase, IsTheDifferingMiddleWhenBothSidesAreShortPhrases) {
  const auto& c = GetParam();
  auto got = main::replaced_phrase(c.before, c.after);
  // Fatal, because the lines below read the expected swap and it must hold a value there.
  ASSERT_EQ(got.has_value(), c.swap.has_value()) << c.before << " → " << c.after;
  if (got) {
    EXPECT_EQ(got->before, c.swap->before);
    EXPECT_EQ(got->after, c.swap->after);
  }
}

// Length decides between the two 甲 rows: 甲 for 由 is a single character and gives nothing, while 甲乙
// for 由丙 has two on each side and counts.
INSTANTIATE_TEST_SUITE_P(
    Edits, ReplacedPhrase,
    ::testing::Values(
        SwapCase{"起诉人张三请求判令被告还款", "原告张三请求判令被告还款", main::PhraseSwap{"起诉人", "原告"}},
        SwapCase{"综上所述，请依法判决。", "综上，请依法判决。", std::nullopt},  // one character left: too short
        SwapCase{"请求判令被告还款", "请求判令被告还款", std::nullopt},
        SwapCase{"被告应当还款", "被告应当立即还款", std::nullopt},  // only an addition
        // Characters that share their first bytes are compared whole: 甲 and 由 both start with E7 94.
        SwapCase{"甲方违约", "由方违约", std::nullopt},
        SwapCase{"甲乙方违约", "由丙方违约", main::PhraseSwap{"甲乙", "由丙"}},
        SwapCase{"本案事实清楚", "本案事实清楚，证据确实充分，适用法律正确，程序合法，请求维持原判", std::nullopt}));

TEST(PhraseLearning, TheSameSwapInTwoDocumentsBecomesOneCandidate) {
  Stand s;
  Account a = s.account("learn@example.cn");
  // Asks again on each call, so every check sees the candidates as they are after the latest edit.
  auto pending = [&] { return main_call(s, a, "GET", "/preferences/candidates?status=pending").data()["records"]; };
  const char* before = "起诉人张三请求判令被告还款";
  const char* after = "原告张三请求判令被告还款";

  main::learn_from_edit(s.ctx(), a.personal_tenant, a.id, "doc-1", before, after);
  // The same document again: repeated saves of one document count once, so nothing is proposed
  // yet.
  main::learn_from_edit(s.ctx(), a.personal_tenant, a.id, "doc-1", before, after);
  EXPECT_EQ(pending().size(), 0u) << "one document is not yet a habit";

  // The second distinct document reaches the threshold of two.
  main::learn_from_edit(s.ctx(), a.personal_tenant, a.id, "doc-2", before, after);
  json proposed = pending();
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0]["text"], "用「原告」代替「起诉人」");

  main::learn_from_edit(s.ctx(), a.personal_tenant, a.id, "doc-3", before, after);
  EXPECT_EQ(pending().size(), 1u) << "proposed once only";

  // Another user's edits are theirs.
  Account b = s.account("other@example.cn");
  // This user has one document of their own. Were the first user's documents counted as well, the
  // threshold would be passed and a candidate would appear.
  main::learn_from_edit(s.ctx(), b.personal_tenant, b.id, "doc-4", before, after);
  EXPECT_EQ(main_call(s, b, "GET", "/preferences/candidates?status=pending").data()["records"].size(), 0u);
}

}  // namespace
}  // namespace vemo::cloud::testing
