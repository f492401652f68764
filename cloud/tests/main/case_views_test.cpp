// The views derived from a case: the panorama of everything dated in it, the relation graph of its parties
// and the snapshot the AI sees.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "file_calls.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

json ok(Stand& s, const Account& a, const std::string& method, const std::string& path, const json& body = nullptr) {
  Reply r = main_call(s, a, method, path, body);
  EXPECT_LT(r.status, 300) << method << " " << path << " " << r.body;
  return r.data();
}

TEST(CaseViews, PanoramaHoldsEveryKindNewestFirstAndUndatedLast) {
  Stand s;
  Account a = s.account("panorama@example.cn");
  set_now(s, "2026-03-03T02:00:00Z");
  std::string m = make_matter(s, a, "张三诉李四");
  ok(s, a, "POST", "/matters/" + m + "/events",
     {{"type", "first_judgment_served"}, {"occurredAt", "2026-03-02"}, {"payload", json::object()}});
  ok(s, a, "POST", "/matters/" + m + "/tasks", {{"kind", "checklist"}, {"title", "整理证据"}});
  ok(s, a, "POST", "/matters/" + m + "/notes", {{"text", "委托人希望尽快调解"}});
  std::string file = upload_file(s, a, "借条.txt", "text/plain", "今欠张三人民币伍万元整。");
  ok(s, a, "POST", "/materials", {{"containerType", "matter"}, {"containerId", m}, {"fileId", file}});
  json entries = ok(s, a, "GET", "/matters/" + m + "/timeline")["entries"];

  std::vector<std::string> kinds, titles;
  for (const json& e : entries) {
    kinds.push_back(e["kind"]);
    titles.push_back(e["title"]);
  }
  // The note and the material (today), the appeal deadline (03-17) and the judgment (03-02), then the
  // undated checklist task.
  ASSERT_EQ(entries.size(), 5u) << entries.dump();
  EXPECT_EQ(titles.front(), "一审判决上诉期届满");
  EXPECT_EQ((std::multiset<std::string>{kinds[1], kinds[2]}), (std::multiset<std::string>{"note", "material"}));
  EXPECT_EQ((std::multiset<std::string>{titles[1], titles[2]}), (std::multiset<std::string>{"委托人希望尽快调解", "借条.txt"}));
  EXPECT_EQ(kinds[3], "event");
  EXPECT_EQ(titles[3], "一审判决书送达");
  EXPECT_EQ(kinds.back(), "task");
  EXPECT_EQ(titles.back(), "整理证据");
  EXPECT_TRUE(entries.back()["date"].is_null());
  EXPECT_EQ(entries.back()["dateText"], "日期待定");
}

TEST(CaseViews, RelationsLinkPartiesOfOneSideAndTheirAgents) {
  Stand s;
  Account a = s.account("relations@example.cn");
  std::string m = make_matter(s, a, "张三诉李四");
  EXPECT_EQ(ok(s, a, "GET", "/matters/" + m + "/visuals/relations"), json({{"nodes", json::array()}, {"edges", json::array()}}));
  json zhang = ok(s, a, "POST", "/matters/" + m + "/parties",
                  {{"name", "张三"}, {"role", "plaintiff"}, {"side", "ours"}, {"entityType", "natural"},
                   {"agents", {{{"name", "王律师"}, {"kind", "lawyer"}, {"firm", "某某律所"}}}}});
  json zhao = ok(s, a, "POST", "/matters/" + m + "/parties",
                 {{"name", "赵六"}, {"role", "plaintiff"}, {"side", "ours"}, {"entityType", "natural"}});
  json li = ok(s, a, "POST", "/matters/" + m + "/parties",
               {{"name", "李四"}, {"role", "defendant"}, {"side", "opposing"}, {"entityType", "natural"}});
  json g = ok(s, a, "GET", "/matters/" + m + "/visuals/relations");
  ASSERT_EQ(g["nodes"].size(), 4u);
  EXPECT_EQ(g["nodes"][0], json({{"id", zhang["id"]}, {"kind", "party"}, {"label", "张三"}, {"side", "ours"}, {"role", "plaintiff"}}));
  EXPECT_EQ(g["nodes"][1]["kind"], "agent");
  EXPECT_EQ(g["nodes"][1]["label"], "王律师（某某律所）");
  EXPECT_FALSE(g["nodes"][1].contains("side"));
  std::vector<std::string> edges;
  for (const json& e : g["edges"]) edges.push_back(e["kind"].get<std::string>() + ":" + e["to"].get<std::string>());
  EXPECT_EQ(edges, (std::vector<std::string>{"agent:" + zhang["id"].get<std::string>(),
                                             "same_side:" + zhao["id"].get<std::string>()}));
  EXPECT_EQ(g["edges"][0]["from"], g["nodes"][1]["id"]);
  EXPECT_EQ(g["edges"][1]["from"], zhang["id"]);
  (void)li;
}

TEST(CaseViews, SnapshotHashMovesOnlyWithWhatTheAiSees) {
  Stand s;
  Account a = s.account("snapshot@example.cn");
  set_now(s, "2026-03-03T02:00:00Z");
  std::string m = make_matter(s, a, "张三诉李四");
  json empty = ok(s, a, "GET", "/matters/" + m + "/ai-snapshot");
  EXPECT_EQ(empty["facts"], json::array());
  EXPECT_EQ(empty["versionHash"].get<std::string>().size(), 64u);
  ok(s, a, "POST", "/matters/" + m + "/notes", {{"text", "AI 看不到便签"}});
  EXPECT_EQ(ok(s, a, "GET", "/matters/" + m + "/ai-snapshot")["versionHash"], empty["versionHash"]);

  json recorded = ok(s, a, "POST", "/matters/" + m + "/events",
                     {{"type", "first_judgment_served"}, {"occurredAt", "2026-03-02"}, {"payload", json::object()}});
  json snap = ok(s, a, "GET", "/matters/" + m + "/ai-snapshot");
  EXPECT_NE(snap["versionHash"], empty["versionHash"]);
  ASSERT_EQ(snap["facts"].size(), 1u);
  EXPECT_EQ(snap["facts"][0], json({{"id", recorded["event"]["id"]}, {"occurredAt", "2026-03-02"},
                                    {"type", "first_judgment_served"}, {"payload", json::object()}}));
  ASSERT_EQ(snap["tasks"].size(), 1u);
  EXPECT_EQ(snap["tasks"][0]["dueDate"], "2026-03-17");
  EXPECT_EQ(snap["tasks"][0]["status"], "pending");
  EXPECT_EQ(ok(s, a, "GET", "/matters/" + m + "/ai-snapshot")["versionHash"], snap["versionHash"]);

  // A revoked event leaves the snapshot.
  ok(s, a, "POST", "/matters/" + m + "/events/" + recorded["event"]["id"].get<std::string>() + "/revoke");
  EXPECT_EQ(ok(s, a, "GET", "/matters/" + m + "/ai-snapshot")["facts"], json::array());
}

}  // namespace
}  // namespace vemo::cloud::testing
