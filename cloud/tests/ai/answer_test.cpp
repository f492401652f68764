// The pieces of a grounded answer without a server: bigram terms and ranking, and the check of markers and
// quotes that decides an answer's validation.

#include <gtest/gtest.h>

#include "ai/answer.h"
#include "knowledge/text_index.h"

namespace vemo::cloud::testing {
namespace {

using json = nlohmann::json;

TEST(TextIndex, TermsAreBigramsWithinRunsOfWordCharacters) {
  using knowledge::terms_of;
  struct Row {
    std::string a, b;
    bool same;
  };
  const Row rows[] = {
      {"违约责任", "违约，责任", false},  // punctuation breaks a run: no 约责
      {"违约金", "违约 金", false},
      {"ABC合同", "abc合同", true},       // ASCII folded
      {"１２３", "123", true},            // full-width digits folded
      {"合同。", "合同", true},
      {"“合同”", "合同", true},
  };
  for (const Row& r : rows) EXPECT_EQ(terms_of(r.a) == terms_of(r.b), r.same) << r.a << " / " << r.b;
  EXPECT_EQ(terms_of("违约责任").size(), 3u);
  EXPECT_EQ(terms_of("甲，乙").size(), 2u);  // single characters are terms of their own
  EXPECT_TRUE(terms_of("，。！ ").empty());
  EXPECT_TRUE(terms_of("\xff\xfe").empty());
}

TEST(TextIndex, RanksByMatchesAndIgnoresUnknownTermsInCoverage) {
  knowledge::TextIndex index;
  index.add("当事人一方不履行合同义务的，应当承担违约责任。");
  index.add("租赁合同是出租人将租赁物交付承租人使用的合同。");
  index.add("违约金过分高于造成的损失的，可以请求适当减少违约金。");
  auto hits = index.search("违约责任怎么办", 10);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].doc, 0u);
  EXPECT_DOUBLE_EQ(hits[0].coverage, 1.0);  // 怎么, 么办 and 任怎 occur nowhere
  EXPECT_EQ(hits[0].matched, 3u);
  EXPECT_EQ(hits[1].doc, 2u);
  EXPECT_LT(hits[1].coverage, 1.0);
  EXPECT_TRUE(index.search("天气", 10).empty());
  EXPECT_EQ(index.search("合同", 1).size(), 1u);
  EXPECT_EQ(index.known_terms("违约责任怎么办"), 3u);
}

TEST(Validation, VerifiedOnlyWhenEveryQuoteIsFaithfulAndEverySourceChecked) {
  const json sources = json::parse(R"([
    {"sourceId": "L1", "kind": "law", "title": "法", "text": "当事人一方不履行合同义务的，应当承担违约责任。违约金过高的，可以请求减少。"},
    {"sourceId": "L2", "kind": "law", "title": "未核对的法", "text": "借款人应当按期还款。", "applicability": "uncertain"},
    {"sourceId": "M1", "kind": "material", "title": "借条", "text": "张三向李四借款五万元。"}])");
  struct Row {
    const char* name;
    std::string text;
    json sources;
    const char* validation;
  };
  const Row rows[] = {
      {"all resolve", "开头：\n\n《法》：“当事人一方不履行合同义务的，应当承担违约责任。……”[L1]\n\n材料《借条》：“张三向李四借款五万元。”[M1]",
       sources, "verified"},
      {"a marker without a quote", "《法》：“……违约金过高的，可以请求减少。”[L1] 另见[M1]", sources, "verified"},
      {"a source still to be checked", "《法》：“……违约金过高的，可以请求减少。”[L1]\n\n《未核对的法》：“借款人应当按期还款。”[L2]",
       sources, "provisional"},
      {"unknown marker", "《法》：“当事人一方不履行合同义务的，应当承担违约责任。……”[L3]", sources, "failed"},
      {"quote changed", "《法》：“当事人一方不履行合同义务的，应当承担违约赔偿责任。……”[L1]", sources, "failed"},
      {"part of a sentence", "《法》：“……应当承担违约责任。……”[L1]", sources, "failed"},
      {"an omission not marked", "《法》：“当事人一方不履行合同义务的，应当承担违约责任。”[L1]", sources, "failed"},
      {"quote from another source", "材料：“张三向李四借款五万元。”[L1]", sources, "failed"},
      {"no marker at all", "应当承担违约责任。", sources, "failed"},
      {"no sources", "法规库未收录。", json::array(), "provisional"},
      {"four digits are no marker", "《法》：“当事人一方不履行合同义务的，应当承担违约责任。……”[L1000]", sources, "failed"},
  };
  for (const Row& r : rows) EXPECT_EQ(ai::validation_of(r.text, r.sources), r.validation) << r.name;
}

}  // namespace
}  // namespace vemo::cloud::testing
