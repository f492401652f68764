// Search over the tenant's cases, workspaces, documents, materials, notes and work records: substring and
// character-pair matches, the matched line, containers, limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "core/util.h"
#include "harness.h"
#include "main/document_calls.h"
#include "main/file_calls.h"
#include "main/search/search.h"

namespace vemo::cloud::testing {
namespace {

// Search is tested at two levels: over HTTP, where records are seeded and the hit groups compared,
// and by direct calls to `main::matching_line`, which picks the line shown as a snippet. The HTTP
// tests move the Stand's clock on between writes, because hits come newest first and need distinct
// times. In a `Query` row, `titles` and `snippets` run in parallel: the same index describes the
// same hit. Those rows look at the matter group alone, while the `SearchGroups` tests cover
// proceedings' case numbers and the other record types.
struct Query {
  const char* name;
  std::string query;  // after "?"
  std::vector<std::string> titles;
  std::vector<std::string> snippets;
};
void PrintTo(const Query& row, std::ostream* os) { *os << row.name; }

// Encoding matters beyond the Chinese text: a bare "%" in a query string would be read as the
// start of an escape.
std::string q(std::string_view text) { return "q=" + percent_encode(text); }

class Search : public ::testing::TestWithParam<Query> {};

TEST_P(Search, FindsMattersByTitleCaseNumberAndCourt) {
  Stand s;
  Account a = s.account("s@example.cn");
  const std::string base = "/api/main/tenants/" + a.personal_tenant;
  // A null `case_no` or `court` means the case is left without that field.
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
    // The case number and court are written straight to the record store under the id just
    // created. A case with neither gets no update.
    if (!patch.empty()) s.ctx().records->update(a.personal_tenant, "matter", made.data()["matter"]["id"], patch);
    // Moves on after both the creation and the update, so each case has a later update time than
    // the one before it and the expected order is fixed.
    s.ctx().clock.advance_ms(1000);
  }
  // One in another tenant never shows.
  Account other = s.account("other@example.cn");
  // The title shares "合同" and "纠纷" with the seeded cases, so if it leaked it would turn up as an
  // extra title in several rows.
  s.call("POST", "/api/main/tenants/" + other.personal_tenant + "/matters", {{"title", "他人的合同纠纷"}}, other.token);

  Reply r = s.call("GET", base + "/search?" + GetParam().query, nullptr, a.token);
  ASSERT_EQ(r.status, 200) << r.body;
  json hits = r.data()["groups"]["matter"];
  std::vector<std::string> titles, snippets;
  for (const auto& h : hits) {
    titles.push_back(h["title"]);
    snippets.push_back(h["snippet"]);
    // Hits by substring and by character pairs are both reported as "keyword"; the reply doesn't
    // tell them apart.
    EXPECT_EQ(h["matchedBy"], "keyword");
    EXPECT_FALSE(h.contains("container"));
  }
  EXPECT_EQ(titles, GetParam().titles) << r.body;
  EXPECT_EQ(snippets, GetParam().snippets) << r.body;
}

// "买卖纠纷" has the pairs 买卖, 卖纠 and 纠纷; the first case's title holds two of the three and is found.
// "借款保证" gets just one of three from any title and finds nothing. For "借款合同纠纷", 王五 leads as a
// substring hit although 赵六 is newer; the other two each hold three of the five pairs and follow
// newest first. If % and _ acted as SQL LIKE wildcards, "0%_" would also match the case number
// with 0105 in it.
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

// `kind` picks the rule by which lines are tested, and an empty `line` means that no line of the
// text passes it.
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
// Pairs are counted line by line: "买卖纠纷x" has four, each line of its text holds one, and taking
// both lines together would wrongly reach two. "纠纷 合同" gives just the pairs 纠纷 and 合同, none across
// the blank. A lone "合" forms no pair, so the pair rule finds nothing even though the text
// contains it. The returned line loses its carriage return and outer blanks.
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
  // A missing, an empty and a blank `q` (%20%09 is a space and a tab) are refused alike. The limit
  // rows carry a usable `q`, so the limit alone is to blame; 0 and 21 lie just outside the
  // accepted range, whose upper end of 20 is tried below.
  for (const Row& row : {Row{"", "q"}, Row{"?q=", "q"}, Row{"?q=%20%09", "q"}, Row{"?q=ab&limit=21", "limit"},
                         Row{"?q=ab&limit=0", "limit"}, Row{"?q=ab&limit=x", "limit"}}) {
    Reply r = s.call("GET", base + row.query, nullptr, a.token);
    EXPECT_EQ(r.status, 400) << row.query << " " << r.body;
    EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED") << row.query;
    EXPECT_EQ(r.data()["field"], row.field) << row.query;
  }
  Reply ok = s.call("GET", base + "?q=ab&limit=20", nullptr, a.token);
  EXPECT_EQ(ok.status, 200) << ok.body;
  // With no hits, all six groups are still present as empty arrays. The whole reply is compared,
  // so an added group would fail here too.
  json none = json::object();
  for (const char* type : {"matter", "workspace", "document", "material", "note", "record"}) none[type] = json::array();
  EXPECT_EQ(ok.data(), json({{"groups", none}}));
}

// The hits of one group as "title | snippet | container type:id" (no container for cases and workspaces).
std::vector<std::string> hits_of(const json& groups, const char* type) {
  // Folding a hit into one string lets a single vector comparison check its title, snippet and
  // container along with the order of the hits.
  std::vector<std::string> out;
  for (const json& h : groups[type]) {
    EXPECT_EQ(h["matchedBy"], "keyword");
    std::string line = h["title"].get<std::string>() + " | " + h["snippet"].get<std::string>();
    if (h.contains("container")) line += " | " + h["container"]["type"].get<std::string>() + ":" + h["container"]["id"].get<std::string>();
    out.push_back(line);
  }
  return out;
}

// A case is found by the case number of each of its proceedings, which only its events name.
TEST(SearchGroups, FindACaseByItsProceedingsCaseNumbers) {
  Stand s;
  Account a = s.account("proc@example.cn");
  std::string m = make_matter(s, a, "张三诉李四民间借贷纠纷");
  // A second case without these numbers, so that finding exactly one hit means something.
  make_matter(s, a, "王五诉赵六");
  for (const json& e : {json{{"type", "case_filed"}, {"occurredAt", "2026-03-02"}, {"requestId", new_uuid()},
                             {"payload", {{"docketNo", "（2026）京0105民初888号"}}}},
                        json{{"type", "enforcement_applied"}, {"occurredAt", "2026-09-01"}, {"requestId", new_uuid()},
                             {"payload", {{"court", "北京市朝阳区人民法院"}, {"docketNo", "（2026）京0105执100号"}}}}}) {
    Reply r = main_call(s, a, "POST", "/matters/" + m + "/events", e);
    ASSERT_EQ(r.status, 201) << r.body;
  }
  // Both searches run after both events are stored, so the later proceeding's number must not
  // displace the earlier one. The first query leaves out the "（2026）" prefix and has to match
  // inside the stored number. The snippet must show the number itself, as the title alone wouldn't
  // explain the hit.
  for (const char* number : {"京0105民初888号", "（2026）京0105执100号"}) {
    json hits = main_call(s, a, "GET", "/search?" + q(number)).data()["groups"]["matter"];
    ASSERT_EQ(hits.size(), 1u) << number << hits.dump();
    EXPECT_EQ(hits[0]["id"], m);
    EXPECT_NE(hits[0]["snippet"].get<std::string>().find(number), std::string::npos) << hits[0]["snippet"];
  }
}

TEST(SearchGroups, FindContentOfEveryTypeInLiveCasesAndWorkspaces) {
  Stand s;
  Account a = s.account("all@example.cn");
  std::string m = make_matter(s, a, "张三借款纠纷");
  std::string w = make_workspace(s, a, "李四 · 借款来访");
  std::string gone = make_workspace(s, a, "删掉的借款工作区");
  // Posts, then moves the clock on a second so that later posts count as newer. It returns the
  // reply's data, which is why it uses EXPECT: a fatal gtest assertion can't be used where a value
  // is returned.
  auto post = [&](const std::string& path, const json& body) {
    Reply r = main_call(s, a, "POST", path, body);
    EXPECT_EQ(r.status, 201) << path << r.body;
    s.ctx().clock.advance_ms(1000);
    return r.data();
  };
  post("/matters/" + m + "/notes", {{"text", "第一行写对方\n借款时间是2023年3月"}});
  post("/workspaces/" + w + "/notes", {{"text", "对方承认借款"}});
  post("/workspaces/" + gone + "/notes", {{"text", "借款的便签随工作区删掉"}});
  post("/matters/" + m + "/records", {{"kind", "work_log"}, {"occurredAt", "2026-03-05"}, {"description", "查阅借款合同"}, {"minutes", 30}});
  // The contents mention 借款 too, but the hit expected below shows the file name as its snippet.
  std::string file = upload_file(s, a, "借款合同.txt", "text/plain", "甲方向乙方借款五万元");
  json material = post("/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", file}});
  // A document found by its title, another by the text of its current version.
  json titled = create_document(s, a, m, {{"title", "借款纠纷起诉状"}});
  s.ctx().clock.advance_ms(1000);
  // This title lacks 借款, so the document can be found only through the text edited in next, where
  // the word stands on the second line.
  json plain = create_document(s, a, m, {{"title", "民事起诉状"}});
  edit_section(s, a, plain, "parties", {{"kind", "prose"}, {"text", "原告：张三\n被告：王五，借款人"}});
  // Deleted after its note was stored, so both the workspace and the note inside it have to drop
  // out of the results.
  ASSERT_EQ(main_call(s, a, "DELETE", "/workspaces/" + gone).status, 204);
  Account b = s.account("stranger@example.cn");
  main_call(s, b, "POST", "/matters", {{"title", "他人的借款纠纷"}});

  Reply r = main_call(s, a, "GET", "/search?" + q("借款"));
  ASSERT_EQ(r.status, 200) << r.body;
  json groups = r.data()["groups"];
  EXPECT_EQ(hits_of(groups, "matter"), std::vector<std::string>{"张三借款纠纷 | 张三借款纠纷"});
  EXPECT_EQ(hits_of(groups, "workspace"), std::vector<std::string>{"李四 · 借款来访 | 李四 · 借款来访"});
  EXPECT_EQ(groups["workspace"][0]["id"], w);
  // The document matched by its text was made a second after the other, so it comes first, and its
  // snippet is the matching line, not the whole section.
  EXPECT_EQ(hits_of(groups, "document"),
            (std::vector<std::string>{"民事起诉状 | 被告：王五，借款人 | matter:" + m, "借款纠纷起诉状 | 借款纠纷起诉状 | matter:" + m}));
  EXPECT_EQ(groups["document"][1]["id"], titled["document"]["id"]);
  EXPECT_EQ(hits_of(groups, "material"), std::vector<std::string>{"借款合同.txt | 借款合同.txt | workspace:" + w});
  EXPECT_EQ(groups["material"][0]["id"], material["id"]);
  // A note has no title of its own, so its first line serves as one. In the matter's note the
  // match is on the second line, which makes title and snippet differ.
  EXPECT_EQ(hits_of(groups, "note"), (std::vector<std::string>{"对方承认借款 | 对方承认借款 | workspace:" + w,
                                                                "第一行写对方 | 借款时间是2023年3月 | matter:" + m}));
  EXPECT_EQ(hits_of(groups, "record"), std::vector<std::string>{"查阅借款合同 | 查阅借款合同 | matter:" + m});

  // The limit holds for each group on its own.
  json one = main_call(s, a, "GET", "/search?" + q("借款") + "&limit=1").data()["groups"];
  // Documents and notes have two hits each without the limit. A limit of 1 over the whole reply
  // would leave some of these groups empty.
  EXPECT_EQ(one["document"].size(), 1u);
  EXPECT_EQ(one["note"].size(), 1u);
  EXPECT_EQ(one["matter"].size(), 1u);
}

}  // namespace
}  // namespace vemo::cloud::testing
