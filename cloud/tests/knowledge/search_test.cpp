// The statute library and its search over HTTP: hits as the statute page reads them, the empty and
// unavailable answers, neighbours of an article, and the library's own checks of its shipped files.

#include <gtest/gtest.h>

#include "harness.h"
#include "knowledge/library.h"

namespace vemo::cloud::testing {
namespace {

// Sends search and neighbour requests to a test server as a logged-in account, then compares the
// JSON answers with the statute library behind them. Each HTTP test builds its own Stand and
// account, and most go through one helper that pairs the account's own tenant path with its token.
// The access test builds its URL by hand, because it needs one account's path with another's token
// or none. The library tests skip the server and call the loader and the numbering function
// directly, feeding the loader both shipped files and small laws written inline.
Reply knowledge_call(Stand& s, const Account& a, const std::string& method, const std::string& path,
                     const json& body = nullptr) {
  return s.call(method, "/api/knowledge/tenants/" + a.personal_tenant + "/knowledge" + path, body, a.token);
}

// Keeps the order of the hits, so comparing two results also compares their ranking. Each hit must
// carry a string chunkId: a const json does not insert a missing key, and converting another type
// throws.
std::vector<std::string> chunks_of(const json& hits) {
  std::vector<std::string> out;
  for (const json& h : hits) out.push_back(h["chunkId"]);
  return out;
}

bool has_cjk(const std::string& s) {
  // Every CJK unified ideograph is three bytes in UTF-8, led by 0xE4..0xE9.
  for (unsigned char c : s) {
    // The loop variable is unsigned because a signed char would be negative here and never reach
    // 0xE4. ASCII and continuation bytes lie below the range, and the Chinese full stop starts
    // with 0xE3, so punctuation alone does not count.
    if (c >= 0xE4 && c <= 0xE9) return true;
  }
  return false;
}

struct SearchRow {
  const char* query;
  const char* first;  // the best hit's chunk; "" for none
};
void PrintTo(const SearchRow& row, std::ostream* os) { *os << row.query; }

// The instantiated suite is called Knowledge/StatuteSearch, so the plain TEST cases under
// StatuteSearch run apart from it and have no parameter.
class StatuteSearch : public ::testing::TestWithParam<SearchRow> {};

TEST_P(StatuteSearch, FindsTheArticleThatMatchesBest) {
  Stand s;
  Account a = s.account("search@example.cn");
  Reply r = knowledge_call(s, a, "POST", "/search", {{"query", GetParam().query}, {"limit", 20}, {"mode", "hybrid"}});
  ASSERT_EQ(r.status, 200) << r.body;
  json d = r.data();
  // The request asks for hybrid, but the answer must name the mode that really ran and carry one
  // warning in Chinese. This is checked before the branch, so it holds for empty results too.
  EXPECT_EQ(d["retrievalMode"], "keyword");
  ASSERT_EQ(d["warnings"].size(), 1u);
  EXPECT_TRUE(has_cjk(d["warnings"][0]));
  if (std::string(GetParam().first).empty()) {
    EXPECT_EQ(d["status"], "empty");
    // No match is still a 200, with hits present as an empty array rather than null or absent.
    EXPECT_EQ(d["hits"], json::array());
    return;
  }
  EXPECT_EQ(d["status"], "ok");
  // Stops the test here when there are no hits, since the first one is indexed next.
  ASSERT_FALSE(d["hits"].empty());
  EXPECT_LE(d["hits"].size(), 20u);
  EXPECT_EQ(d["hits"][0]["chunkId"], std::string(GetParam().first));
  // Starts high so the first hit passes; after that each score may equal the one before it but not
  // exceed it.
  double last = 1e9;
  for (const json& h : d["hits"]) {
    // The neighbour tests write a release into their URLs, and one the library does not hold gets
    // 404 there.
    EXPECT_EQ(h["releaseId"], knowledge::kReleaseId);
    EXPECT_EQ(h["status"], "effective");
    // Only articles checked against the official text lose the "未核验" badge.
    const knowledge::Article* art = s.ctx().statutes->find(h["chunkId"].get<std::string>());
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(h["provenance"], art->verified ? "verified" : "legacy_unverified") << h["chunkId"];
    EXPECT_TRUE(h["url"].is_null());
    EXPECT_TRUE(is_iso_date(h["publicationDate"].get<std::string>()));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(h["articleNo"].get<std::string>().rfind("第", 0), 0u);
    EXPECT_FALSE(h["text"].get<std::string>().empty());
    EXPECT_LE(h["score"].get<double>(), last);
    last = h["score"];
  }
}

// One query is an article number written in Chinese, which must find that article itself. The last
// two match nothing and take the empty branch.
INSTANTIATE_TEST_SUITE_P(Knowledge, StatuteSearch,
                         ::testing::Values(SearchRow{"违约金过分高于造成的损失", "cc-585"},
                                           SearchRow{"定金", "cc-586"},
                                           SearchRow{"竞业限制", "lcl-24"},
                                           SearchRow{"试用期的工资 最低档", "lcl-20"},
                                           SearchRow{"劳动争议申请仲裁的时效期间", "ldml-27"},
                                           SearchRow{"起诉状副本发送被告", "cpl-128"},
                                           SearchRow{"第五百七十七条", "cc-577"},
                                           SearchRow{"今天天气怎么样", ""},
                                           SearchRow{"ＡＢＣ", ""}));

TEST(StatuteSearch, LimitBadRequestsAndAnUnreadableLibrary) {
  Stand s;
  Account a = s.account("limit@example.cn");
  json few = knowledge_call(s, a, "POST", "/search", {{"query", "合同"}, {"limit", 3}}).data();
  EXPECT_EQ(few["hits"].size(), 3u);
  json many = knowledge_call(s, a, "POST", "/search", {{"query", "合同"}}).data();
  // Leaving limit out gives 20 hits, so the shipped library must keep at least 20 articles that
  // match this query.
  EXPECT_EQ(many["hits"].size(), 20u);
  // The short answer must be the head of the long one: limit cuts the ranking without changing it.
  EXPECT_EQ(chunks_of(json(std::vector<json>(many["hits"].begin(), many["hits"].begin() + 3))), chunks_of(few["hits"]));
  // Covers a missing, blank, non-string and overlong query, then limits on either side of the
  // allowed range.
  for (const json& bad : {json{{"limit", 3}}, json{{"query", "  "}}, json{{"query", 5}}, json{{"query", "合同"}, {"limit", 0}},
                          json{{"query", "合同"}, {"limit", 51}}, json{{"query", std::string(201, 'a')}}}) {
    Reply r = knowledge_call(s, a, "POST", "/search", bad);
    EXPECT_EQ(r.status, 400) << bad.dump();
    EXPECT_TRUE(has_cjk(r.data()["message"])) << r.body;
  }

  // With no library loaded, search must answer unavailable, which tells the client something other
  // than empty does, while the neighbour route falls back to 404.
  Stand broken([](Server& server) { server.context().statutes = nullptr; });
  Account b = broken.account("broken@example.cn");
  json d = knowledge_call(broken, b, "POST", "/search", {{"query", "合同"}}).data();
  EXPECT_EQ(d["status"], "unavailable");
  EXPECT_EQ(d["hits"], json::array());
  EXPECT_EQ(knowledge_call(broken, b, "GET", "/releases/sample-2026-01/chunks/cc-577/neighbors").status, 404);
}

struct NeighbourRow {
  const char* release;
  const char* chunk;
  std::vector<std::string> neighbours;  // empty: 404
};
void PrintTo(const NeighbourRow& row, std::ostream* os) { *os << row.chunk; }

class Neighbours : public ::testing::TestWithParam<NeighbourRow> {};

TEST_P(Neighbours, TwoArticlesEitherSideOfTheSameLaw) {
  Stand s;
  Account a = s.account("near@example.cn");
  Reply r = knowledge_call(s, a, "GET",
                           std::string("/releases/") + GetParam().release + "/chunks/" + GetParam().chunk + "/neighbors");
  if (GetParam().neighbours.empty()) {
    EXPECT_EQ(r.status, 404) << r.body;
    return;
  }
  ASSERT_EQ(r.status, 200) << r.body;
  // The article itself is not among its neighbours, and they come in the order of the law.
  EXPECT_EQ(chunks_of(r.data()["hits"]), GetParam().neighbours);
}

// Neighbours go by position among the articles held, not by number arithmetic: cc-577 is preceded
// by cc-567 and cc-568, and cc-143 is followed by cc-144 and then cc-146.
INSTANTIATE_TEST_SUITE_P(
    Knowledge, Neighbours,
    ::testing::Values(NeighbourRow{"sample-2026-01", "cc-577", {"cc-567", "cc-568", "cc-578", "cc-579"}},
                      // The first and last articles of a law have neighbours on one side only, never another law's.
                      NeighbourRow{"sample-2026-01", "cc-143", {"cc-144", "cc-146"}},
                      NeighbourRow{"sample-2026-01", "lcl-1", {"lcl-2", "lcl-3"}},
                      NeighbourRow{"sample-2026-01", "lcl-90", {"lcl-85", "lcl-87"}},
                      NeighbourRow{"sample-2026-01", "cc-9999", {}},
                      NeighbourRow{"another-release", "cc-577", {}}));

TEST(StatuteSearch, OnlyMembersSearch) {
  Stand s;
  Account a = s.account("member@example.cn");
  Account b = s.account("outsider@example.cn");
  for (auto [method, path] : {std::pair<std::string, std::string>{"POST", "/search"},
                              {"GET", "/releases/sample-2026-01/chunks/cc-577/neighbors"}}) {
    std::string url = "/api/knowledge/tenants/" + a.personal_tenant + "/knowledge" + path;
    json body = method == "POST" ? json{{"query", "合同"}} : json(nullptr);
    // A valid login from outside the tenant gets 403; the same request without a token gets 401.
    EXPECT_EQ(s.call(method, url, body, b.token).status, 403) << path;
    EXPECT_EQ(s.call(method, url, body).status, 401) << path;
  }
}

TEST(StatuteLibrary, ArticleNumbersInChinese) {
  // The rows pin the irregular spots: 10 is 十 but 110 ends in 一十, a skipped place is read 零 as in
  // 101 and 1010, and trailing zeros are silent as in 1100.
  const std::pair<int, const char*> rows[] = {
      {1, "第一条"},          {10, "第十条"},          {12, "第十二条"},        {20, "第二十条"},
      {101, "第一百零一条"},  {110, "第一百一十条"},   {577, "第五百七十七条"}, {1001, "第一千零一条"},
      {1010, "第一千零一十条"}, {1100, "第一千一百条"}, {1205, "第一千二百零五条"}, {1253, "第一千二百五十三条"},
  };
  for (const auto& [n, text] : rows) EXPECT_EQ(knowledge::article_no_of(n), text) << n;
}

TEST(StatuteLibrary, ShippedFilesLoadAndBrokenOnesAreRefused) {
  std::string error;
  auto shipped = knowledge::load_library(shipped_files(), error);
  ASSERT_TRUE(shipped) << error;
  // A floor rather than an exact count, so adding articles does not break the test.
  EXPECT_GE(shipped->articles().size(), 200u);
  for (const auto& art : shipped->articles()) {
    EXPECT_NE(art.text.rfind(art.article_no, 0), 0u) << art.chunk_id << " repeats its number";
  }

  // Left open after a comma, so each row only appends its articles and the closing brace.
  const std::string good = R"({"code":"t","title":"测试法","publicationDate":"2020-01-01","effectiveDate":"2020-02-01",)";
  struct Row {
    std::string bytes;
    bool loads;
  };
  // Numbers may skip, as 1 then 3 does, but must rise. An entry in verified has to name an article
  // that is present, so 3 loads and 2 does not.
  const Row rows[] = {
      {good + R"("articles":[{"n":1,"text":"甲。"},{"n":3,"text":"乙。"}]})", true},
      {good + R"("articles":[{"n":3,"text":"甲。"},{"n":1,"text":"乙。"}]})", false},  // out of order
      {good + R"("articles":[{"n":1,"text":"  "}]})", false},
      {good + R"("articles":[]})", false},
      {R"({"code":"t","title":"测试法","publicationDate":"2020-13-01","effectiveDate":"2020-02-01","articles":[{"n":1,"text":"甲。"}]})", false},
      {good + R"("articles":[{"n":1,"text":"甲。"})", false},  // cut short
      {good + R"("verified":[3],"articles":[{"n":1,"text":"甲。"},{"n":3,"text":"乙。"}]})", true},
      {good + R"("verified":[2],"articles":[{"n":1,"text":"甲。"},{"n":3,"text":"乙。"}]})", false},  // not in the file
  };
  for (const Row& row : rows) {
    // The second file is no law, and its presence must not stop a good law from loading.
    const ShippedFile files[] = {{"laws/test.json", row.bytes}, {"statutes.json", "{}"}};
    // Cleared for each row, so a message left by an earlier refusal cannot satisfy the check on
    // the file name.
    error.clear();
    auto lib = knowledge::load_library(files, error);
    EXPECT_EQ(lib != nullptr, row.loads) << row.bytes << " " << error;
    if (!row.loads) {
      EXPECT_NE(error.find("laws/test.json"), std::string::npos) << error;
    }
  }
  // Two paths with different article text but the same head, code included, are refused together.
  const ShippedFile twice[] = {{"laws/a.json", good + R"("articles":[{"n":1,"text":"甲。"}]})"},
                               {"laws/b.json", good + R"("articles":[{"n":1,"text":"乙。"}]})"}};
  EXPECT_EQ(knowledge::load_library(twice, error), nullptr);
  // Without any law file the loader fails rather than returning an empty library.
  const ShippedFile none[] = {{"statutes.json", "{}"}};
  EXPECT_EQ(knowledge::load_library(none, error), nullptr);
}

}  // namespace
}  // namespace vemo::cloud::testing
