// The pieces of a grounded answer without a server: bigram terms and ranking, excerpts, and the check
// of markers and quotes that decides an answer's validation.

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

TEST(Excerpt, IsAVerbatimPieceAroundTheQuestionsTerms) {
  const std::string text = "第一句讲租赁。第二句讲违约金过高可以请求减少；第三句讲定金。第四句讲管辖。";
  EXPECT_EQ(ai::best_excerpt(text, "违约金", 20), "第二句讲违约金过高可以请求减少；");
  std::string whole = ai::best_excerpt(text, "违约金", 200);
  EXPECT_EQ(whole, text);
  std::string cut = ai::best_excerpt("没有句号的一段很长的文字讲违约金", "违约金", 5);
  EXPECT_EQ(cut, "没有句号的");
  EXPECT_NE(text.find(ai::best_excerpt(text, "天气", 12)), std::string::npos);
  EXPECT_EQ(ai::best_excerpt("", "违约", 10), "");
  // A quote never spans a line end.
  EXPECT_EQ(ai::best_excerpt("借款合同\n第一句讲违约金。第二句。\n第三句。", "违约金", 100), "第一句讲违约金。第二句。");
}

TEST(Validation, VerifiedOnlyWhenEveryMarkerResolvesToAVerbatimQuote) {
  const json sources = json::parse(R"([
    {"sourceId": "L1", "kind": "law", "title": "法", "text": "当事人一方不履行合同义务的，应当承担违约责任。"},
    {"sourceId": "M1", "kind": "material", "title": "借条", "text": "张三向李四借款五万元。"}])");
  struct Row {
    const char* name;
    std::string text;
    json sources;
    const char* validation;
  };
  const Row rows[] = {
      {"all resolve", "开头：\n\n《法》：“应当承担违约责任。”[L1]\n\n材料《借条》：“张三向李四借款五万元。”[M1]", sources, "verified"},
      {"a marker without a quote", "《法》：“应当承担违约责任。”[L1] 另见[M1]", sources, "verified"},
      {"unknown marker", "《法》：“应当承担违约责任。”[L2]", sources, "failed"},
      {"quote changed", "《法》：“应当承担违约赔偿责任。”[L1]", sources, "failed"},
      {"quote from another source", "材料：“应当承担违约责任。”[M1]", sources, "failed"},
      {"no marker at all", "应当承担违约责任。", sources, "failed"},
      {"no sources", "没有找到。", json::array(), "provisional"},
      {"four digits are no marker", "《法》：“应当承担违约责任。”[L1000]", sources, "failed"},
  };
  for (const Row& r : rows) EXPECT_EQ(ai::validation_of(r.text, r.sources), r.validation) << r.name;
}

}  // namespace
}  // namespace vemo::cloud::testing
