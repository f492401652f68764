// Search over the tenant's matters: substring and character-pair matches, the matched line, limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "core/util.h"
#include "harness.h"
#include "main/search.h"

namespace vemo::cloud::testing {
namespace {

struct Query {
  const char* name;
  std::string query;  // after "?"
  std::vector<std::string> titles;
  std::vector<std::string> snippets;
};
void PrintTo(const Query& row, std::ostream* os) { *os << row.name; }

std::string q(std::string_view text) { return "q=" + percent_encode(text); }

class Search : public ::testing::TestWithParam<Query> {};

TEST_P(Search, FindsMattersByTitleCaseNumberAndCourt) {
  Stand s;
  Account a = s.account("s@example.cn");
  const std::string base = "/api/main/tenants/" + a.personal_tenant;
  struct Seed {
    const char* title;
    const char* case_no;
    const char* court;
  };
  // Made oldest first; hits of one kind come newest update first.
  for (const Seed& m : {Seed{"张三诉李四买卖合同纠纷", "（2026）京0105民初123号", "北京市朝阳区人民法院"},
                        Seed{"王五借款合同纠纷", nullptr, "上海市浦东新区人民法院"},
                        Seed{"Acme v. Beta 100%_done", nullptr, nullptr},
                        Seed{"赵六劳动合同纠纷", nullptr, nullptr}}) {
    Reply made = s.call("POST", base + "/matters", {{"title", m.title}}, a.token);
    ASSERT_EQ(made.status, 201) << made.body;
    json patch = json::object();
    if (m.case_no) patch["caseNo"] = m.case_no;
    if (m.court) patch["court"] = m.court;
    if (!patch.empty()) s.ctx().records->update(a.personal_tenant, "matter", made.data()["matter"]["id"], patch);
    s.ctx().clock.advance_ms(1000);
  }
  // One in another tenant never shows.
  Account other = s.account("other@example.cn");
  s.call("POST", "/api/main/tenants/" + other.personal_tenant + "/matters", {{"title", "他人的合同纠纷"}}, other.token);

  Reply r = s.call("GET", base + "/search?" + GetParam().query, nullptr, a.token);
  ASSERT_EQ(r.status, 200) << r.body;
  json hits = r.data()["groups"]["matter"];
  std::vector<std::string> titles, snippets;
  for (const auto& h : hits) {
    titles.push_back(h["title"]);
    snippets.push_back(h["snippet"]);
    EXPECT_EQ(h["matchedBy"], "keyword");
    EXPECT_FALSE(h.contains("container"));
  }
  EXPECT_EQ(titles, GetParam().titles) << r.body;
  EXPECT_EQ(snippets, GetParam().snippets) << r.body;
}

INSTANTIATE_TEST_SUITE_P(
    Main, Search,
    ::testing::Values(
        Query{"TitleSubstring", q("借款"), {"王五借款合同纠纷"}, {"王五借款合同纠纷"}},
        Query{"CaseNumber", q("京0105民初"), {"张三诉李四买卖合同纠纷"}, {"（2026）京0105民初123号"}},
        Query{"Court", q("浦东新区"), {"王五借款合同纠纷"}, {"上海市浦东新区人民法院"}},
        Query{"SubstringHitsBeforePairHits", q("借款合同纠纷"),
              {"王五借款合同纠纷", "赵六劳动合同纠纷", "张三诉李四买卖合同纠纷"},
              {"王五借款合同纠纷", "赵六劳动合同纠纷", "张三诉李四买卖合同纠纷"}},
        Query{"PairsAcrossAGap", q("买卖纠纷"), {"张三诉李四买卖合同纠纷"}, {"张三诉李四买卖合同纠纷"}},
        Query{"TermsInAnyOrder", q("纠纷 王五借款"), {"王五借款合同纠纷"}, {"王五借款合同纠纷"}},
        Query{"TooFewPairs", q("借款保证"), {}, {}},
        Query{"AsciiInAnyCase", q("ACME"), {"Acme v. Beta 100%_done"}, {"Acme v. Beta 100%_done"}},
        Query{"PercentAndUnderscoreAreLiteral", q("0%_"), {"Acme v. Beta 100%_done"}, {"Acme v. Beta 100%_done"}},
        Query{"QuoteIsLiteral", q("' OR 1=1 --"), {}, {}},
        Query{"NewestFirstUpToTheLimit", q("合同") + "&limit=2", {"赵六劳动合同纠纷", "王五借款合同纠纷"},
              {"赵六劳动合同纠纷", "王五借款合同纠纷"}},
        Query{"QueryTrimmed", q("  借款  "), {"王五借款合同纠纷"}, {"王五借款合同纠纷"}}));

struct LineCase {
  const char* name;
  const char* text;
  const char* query;
  main::MatchKind kind;
  std::optional<std::string> line;
};
void PrintTo(const LineCase& row, std::ostream* os) { *os << row.name; }

class MatchingLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(MatchingLine, GivesTheLineThatMatched) {
  const LineCase& c = GetParam();
  EXPECT_EQ(main::matching_line(c.text, c.query, c.kind), c.line);
}

using main::MatchKind;
INSTANTIATE_TEST_SUITE_P(
    Main, MatchingLine,
    ::testing::Values(LineCase{"SecondLine", "第一行\n第二行有合同\n第三行", "合同", MatchKind::substring, "第二行有合同"},
                      LineCase{"CarriageReturns", "一\r\n  二合同  \r\n", "合同", MatchKind::substring, "二合同"},
                      LineCase{"FirstOfSeveral", "合同一\n合同二", "合同", MatchKind::substring, "合同一"},
                      LineCase{"AsciiCase", "Contract LAW", "law", MatchKind::substring, "Contract LAW"},
                      LineCase{"NoSubstring", "买卖合同纠纷", "买卖纠纷", MatchKind::substring, std::nullopt},
                      LineCase{"HalfThePairs", "甲\n买卖合同纠纷", "买卖纠纷", MatchKind::bigram, "买卖合同纠纷"},
                      LineCase{"PairsNeverSpanTerms", "合同纠纷", "纠纷 合同", MatchKind::bigram, "合同纠纷"},
                      LineCase{"PairsOnOneLineOnly", "买卖\n纠纷", "买卖纠纷x", MatchKind::bigram, std::nullopt},
                      LineCase{"OneCharacterHasNoPairs", "合同", "合", MatchKind::bigram, std::nullopt},
                      LineCase{"BlankQuery", "合同", " ", MatchKind::substring, std::nullopt}));

TEST(SearchRequest, BlankQueryAndBadLimitAreRefused) {
  Stand s;
  Account a = s.account("b@example.cn");
  const std::string base = "/api/main/tenants/" + a.personal_tenant + "/search";
  struct Row {
    const char* query;
    const char* field;
  };
  for (const Row& row : {Row{"", "q"}, Row{"?q=", "q"}, Row{"?q=%20%09", "q"}, Row{"?q=ab&limit=21", "limit"},
                         Row{"?q=ab&limit=0", "limit"}, Row{"?q=ab&limit=x", "limit"}}) {
    Reply r = s.call("GET", base + row.query, nullptr, a.token);
    EXPECT_EQ(r.status, 400) << row.query << " " << r.body;
    EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED") << row.query;
    EXPECT_EQ(r.data()["field"], row.field) << row.query;
  }
  Reply ok = s.call("GET", base + "?q=ab&limit=20", nullptr, a.token);
  EXPECT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(ok.data(), json({{"groups", {{"matter", json::array()}}}}));
}

}  // namespace
}  // namespace vemo::cloud::testing
