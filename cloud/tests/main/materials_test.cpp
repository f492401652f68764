// Materials over HTTP: attaching a confirmed file to a matter, its analysis and index once the text is
// read, the duplicate rule, changes with versions, copy and move, removal, and another tenant's reach.

#include <gtest/gtest.h>

#include "core/util.h"
#include "file_calls.h"
#include "rendered_text.h"

namespace vemo::cloud::testing {
namespace {

constexpr const char* kIou =
    "借条\n今借到出借人张三人民币50,000元（伍万元整），借款人：李四，身份证号110105198005060012。"
    "约定于2024年6月30日前归还，逾期按年利率百分之六支付利息。\n借款人：李四 2023年6月30日";

std::string index_path(const Account& a, const std::string& material) {
  return "/api/ai/tenants/" + a.personal_tenant + "/materials/" + material + "/index";
}

json attach(Stand& s, const Account& a, const std::string& matter, const std::string& file, int status = 201) {
  Reply r = main_call(s, a, "POST", "/materials", {{"containerType", "matter"}, {"containerId", matter}, {"fileId", file}});
  EXPECT_EQ(r.status, status) << r.body;
  return r.data();
}

bool analysed(const json& entry) {
  return entry["analysis"]["status"] == "completed" || entry["analysis"]["status"] == "failed";
}

std::string material_list(const std::string& matter) {
  return "/materials?containerType=matter&containerId=" + matter + "&current=1&pageSize=100";
}

TEST(Materials, AnAttachedFileIsReadAnalysedAndIndexed) {
  Stand s;
  Account a = s.account("m@example.cn");
  std::string matter = make_matter(s, a, "张三诉李四民间借贷纠纷");
  std::string file = upload_file(s, a, "借条.txt", "text/plain", kIou);
  json m = attach(s, a, matter, file);
  std::string id = m["id"];
  EXPECT_EQ(m["containerType"], "matter");
  EXPECT_EQ(m["containerId"], matter);
  EXPECT_EQ(m["fileId"], file);
  EXPECT_EQ(m["title"], "借条.txt");
  EXPECT_EQ(m["pinned"], false);
  EXPECT_TRUE(m["categoryOverride"].is_null());
  EXPECT_EQ(m["version"], 1);
  EXPECT_FALSE(m.contains("_sha256"));

  json entry = wait_until(s, a, "/materials/" + id, analysed);
  ASSERT_EQ(entry["analysis"]["status"], "completed") << entry.dump();
  EXPECT_EQ(entry["material"]["category"], "借条");
  EXPECT_EQ(entry["analysis"]["category"], "借条");
  EXPECT_EQ(entry["analysis"]["summary"], "借条今借到出借人张三人民币50,000元（伍万元整），借款人：李四，身份证号110105198005060012。");
  EXPECT_EQ(entry["file"]["ocrStatus"], "completed");
  json overview = entry["overview"];
  EXPECT_EQ(overview["keyElements"]["amounts"][0]["text"], "人民币50,000元");
  EXPECT_EQ(overview["keyElements"]["identifiers"][0]["text"], "110105198005060012");
  EXPECT_EQ(overview["keyElements"]["parties"][0]["text"], "借款人：李四");
  ASSERT_EQ(overview["timeline"].size(), 2u);
  EXPECT_EQ(overview["timeline"][0]["date"], "2023-06-30");
  EXPECT_EQ(overview["notableClauses"][0]["title"], "利息");

  Reply text = main_call(s, a, "GET", "/materials/" + id + "/text");
  EXPECT_EQ(text.data()["text"], kIou);

  json listed = main_call(s, a, "GET", material_list(matter)).data();
  ASSERT_EQ(listed["total"], 1);
  EXPECT_EQ(listed["records"][0]["material"]["id"], id);
  EXPECT_EQ(listed["records"][0]["analysis"]["status"], "completed");
  EXPECT_EQ(listed["records"][0]["file"]["filename"], "借条.txt");
  EXPECT_FALSE(listed["records"][0]["file"].contains("extractedText"));

  auto index_ready = [&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    json r;
    do {
      r = s.call("GET", index_path(a, id), nullptr, a.token).data();
      if (r["status"] == "ready") break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return r;
  };
  json index = index_ready();
  EXPECT_EQ(index["status"], "ready") << index.dump();
  EXPECT_EQ(index["chunks"], 1);
  auto st = s.ctx().db.conn().query("SELECT text FROM material_chunks WHERE material_id = ? ORDER BY ordinal", id);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.text(0), kIou);
}

TEST(Materials, APictureOfChineseTextIsRecognisedForTheMatter) {
  Stand s;
  Account a = s.account("pic@example.cn");
  std::string matter = make_matter(s, a, "案件");
  std::string file = upload_file(s, a, "扫描件.png", "image/png",
                                 render_png({"民事起诉状", "原告：王五"}, {700, 300, 150, 20}));
  json m = attach(s, a, matter, file);
  json entry = wait_until(s, a, "/materials/" + m["id"].get<std::string>(), analysed);
  ASSERT_EQ(entry["analysis"]["status"], "completed") << entry.dump();
  EXPECT_EQ(entry["material"]["category"], "起诉状");
  std::string text = main_call(s, a, "GET", "/materials/" + m["id"].get<std::string>() + "/text").data()["text"];
  EXPECT_NE(text.find("民事起诉状"), std::string::npos) << text;
  EXPECT_NE(text.find("王五"), std::string::npos) << text;
}

TEST(Materials, TheSameBytesOnceInAMatterUntilRemoved) {
  Stand s;
  Account a = s.account("dup@example.cn");
  std::string matter = make_matter(s, a, "案件");
  std::string first = upload_file(s, a, "合同.txt", "text/plain", "合同正文");
  std::string again = upload_file(s, a, "合同（副本）.txt", "text/plain", "合同正文");
  std::string id = attach(s, a, matter, first)["id"];
  json refused = attach(s, a, matter, again, 409);
  EXPECT_EQ(refused["code"], "MATERIAL_ALREADY_ATTACHED");
  EXPECT_EQ(attach(s, a, matter, first, 409)["code"], "MATERIAL_ALREADY_ATTACHED");
  EXPECT_EQ(main_call(s, a, "GET", material_list(matter)).data()["total"], 1);

  ASSERT_EQ(main_call(s, a, "DELETE", "/materials/" + id).status, 204);
  EXPECT_EQ(main_call(s, a, "GET", "/materials/" + id).status, 404);
  EXPECT_EQ(s.call("GET", index_path(a, id), nullptr, a.token).status, 404);
  EXPECT_EQ(main_call(s, a, "GET", material_list(matter)).data()["total"], 0);
  attach(s, a, matter, again);
}

TEST(Materials, AttachRefusesUnknownUnconfirmedAndForeignThings) {
  Stand s;
  Account a = s.account("at@example.cn");
  Account b = s.account("bt@example.cn");
  std::string matter = make_matter(s, a, "案件");
  std::string file = upload_file(s, a, "a.txt", "text/plain", "甲");
  Reply cred = main_call(s, a, "POST", "/files/upload-credential",
                         {{"filename", "b.txt"}, {"contentType", "text/plain"}, {"size", 3}});
  std::string unconfirmed = cred.data()["file"]["id"];
  std::string foreign_file = upload_file(s, b, "b.txt", "text/plain", "乙");
  std::string foreign_matter = make_matter(s, b, "乙的案件");

  EXPECT_EQ(attach(s, a, matter, "no-such-file", 404)["code"], "NOT_FOUND");
  EXPECT_EQ(attach(s, a, matter, foreign_file, 404)["code"], "NOT_FOUND");
  EXPECT_EQ(attach(s, a, matter, unconfirmed, 409)["code"], "FILE_NOT_CONFIRMED");
  EXPECT_EQ(attach(s, a, foreign_matter, file, 404)["code"], "NOT_FOUND");
  Reply workspace = main_call(s, a, "POST", "/materials",
                              {{"containerType", "workspace"}, {"containerId", matter}, {"fileId", file}});
  EXPECT_EQ(workspace.status, 404);
  Reply bad = main_call(s, a, "POST", "/materials", {{"containerType", "folder"}, {"containerId", matter}, {"fileId", file}});
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.data()["field"], "containerType");
  EXPECT_EQ(main_call(s, a, "GET", "/materials?containerType=matter").status, 400);
  EXPECT_EQ(main_call(s, a, "GET", "/materials?containerType=matter&containerId=" + foreign_matter).status, 404);
  EXPECT_EQ(main_call(s, a, "GET", material_list(matter)).data()["total"], 0);
}

TEST(Materials, ChangesCarryTheVersion) {
  Stand s;
  Account a = s.account("p@example.cn");
  std::string matter = make_matter(s, a, "案件");
  json m = attach(s, a, matter, upload_file(s, a, "x.txt", "text/plain", "文字"));
  std::string path = "/materials/" + m["id"].get<std::string>();

  Reply renamed = main_call(s, a, "PATCH", path, {{"version", 1}, {"title", " 借款合同（原件） "}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  EXPECT_EQ(renamed.data()["title"], "借款合同（原件）");
  EXPECT_EQ(renamed.data()["version"], 2);
  Reply stale = main_call(s, a, "PATCH", path, {{"version", 1}, {"pinned", true}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.data()["code"], "VERSION_CONFLICT");
  Reply recategorised = main_call(s, a, "PATCH", path, {{"version", 2}, {"category", "借款合同"}});
  ASSERT_EQ(recategorised.status, 200) << recategorised.body;
  EXPECT_EQ(recategorised.data()["categoryOverride"], "借款合同");
  Reply pinned = main_call(s, a, "PATCH", path, {{"version", 3}, {"pinned", true}});
  EXPECT_EQ(pinned.data()["pinned"], true);

  for (const json& bad : {json{{"version", 4}, {"title", std::string(121, 'x')}},
                          json{{"version", 4}, {"category", "合同书"}},
                          json{{"version", 4}, {"title", "  "}},
                          json{{"version", 4}, {"pinned", "yes"}},
                          json{{"title", "无版本"}},
                          json{{"version", 4}}}) {
    Reply r = main_call(s, a, "PATCH", path, bad);
    EXPECT_EQ(r.status, 400) << bad.dump() << r.body;
    EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  }
  Reply at_limit = main_call(s, a, "PATCH", path, {{"version", 4}, {"title", std::string(120, 'x')}});
  EXPECT_EQ(at_limit.status, 200) << at_limit.body;
}

TEST(Materials, CopyAndMoveBetweenMatters) {
  Stand s;
  Account a = s.account("cm@example.cn");
  std::string here = make_matter(s, a, "本案");
  std::string there = make_matter(s, a, "他案");
  std::string file = upload_file(s, a, "判决书.txt", "text/plain", "民事判决书。");
  json m = attach(s, a, here, file);
  std::string id = m["id"];
  wait_until(s, a, "/materials/" + id, analysed);
  auto to = [](const std::string& type, const std::string& target) { return json{{"to", {{"type", type}, {"id", target}}}}; };

  Reply copied = main_call(s, a, "POST", "/materials/" + id + "/copy", to("matter", there));
  ASSERT_EQ(copied.status, 201) << copied.body;
  std::string copy = copied.data()["id"];
  EXPECT_NE(copy, id);
  EXPECT_EQ(copied.data()["containerId"], there);
  EXPECT_EQ(copied.data()["fileId"], file);
  EXPECT_EQ(copied.data()["category"], "判决书");  // the analysis is shared, not run again
  EXPECT_EQ(main_call(s, a, "GET", "/materials/" + copy).data()["analysis"]["status"], "completed");
  EXPECT_EQ(main_call(s, a, "POST", "/materials/" + id + "/copy", to("matter", there)).data()["code"],
            "MATERIAL_ALREADY_ATTACHED");

  Reply same = main_call(s, a, "POST", "/materials/" + id + "/move", to("matter", here));
  EXPECT_EQ(same.status, 409);
  EXPECT_EQ(same.data()["message"], "同一容器内不能移动");
  EXPECT_EQ(main_call(s, a, "POST", "/materials/" + id + "/move", to("matter", there)).status, 409);  // already there
  EXPECT_EQ(main_call(s, a, "POST", "/materials/" + id + "/move", to("workspace", there)).status, 404);
  EXPECT_EQ(main_call(s, a, "POST", "/materials/" + id + "/copy", to("matter", "no-such-matter")).status, 404);
  EXPECT_EQ(main_call(s, a, "POST", "/materials/" + id + "/move", json{{"to", "elsewhere"}}).status, 400);

  ASSERT_EQ(main_call(s, a, "DELETE", "/materials/" + copy).status, 204);
  Reply moved = main_call(s, a, "POST", "/materials/" + id + "/move", to("matter", there));
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(moved.data()["id"], id);
  EXPECT_EQ(moved.data()["containerId"], there);
  EXPECT_EQ(main_call(s, a, "GET", material_list(here)).data()["total"], 0);
  EXPECT_EQ(main_call(s, a, "GET", material_list(there)).data()["records"][0]["material"]["id"], id);
}

TEST(Materials, AFailedReadingFailsTheAnalysisWithItsReasonAndMayBeRetried) {
  Stand s;
  Account a = s.account("fa@example.cn");
  std::string matter = make_matter(s, a, "案件");
  json m = attach(s, a, matter, upload_file(s, a, "旧文档.doc", "application/msword", "\xd0\xcf\x11\xe0"));
  std::string id = m["id"];
  json entry = wait_until(s, a, "/materials/" + id, analysed);
  EXPECT_EQ(entry["analysis"]["status"], "failed");
  EXPECT_EQ(entry["analysis"]["error"], "文件格式不支持识别");
  EXPECT_TRUE(entry["overview"].is_null());
  EXPECT_EQ(s.call("GET", index_path(a, id), nullptr, a.token).data()["status"], "failed");
  EXPECT_EQ(main_call(s, a, "GET", "/materials/" + id + "/text").status, 409);

  // Run again: a later failure, with the same reason.
  s.ctx().clock.advance_ms(5000);
  const int64_t asked = s.ctx().clock.now_ms();
  Reply again = main_call(s, a, "POST", "/materials/" + id + "/analyze", {{"force", true}});
  ASSERT_EQ(again.status, 200) << again.body;
  json rerun = wait_until(s, a, "/materials/" + id, [&](const json& e) {
    return analysed(e) && *parse_iso_instant(e["analysis"]["updatedAt"].get<std::string>()) >= asked;
  });
  EXPECT_EQ(rerun["analysis"]["status"], "failed");
  EXPECT_GE(*parse_iso_instant(rerun["analysis"]["updatedAt"].get<std::string>()), asked);
  EXPECT_EQ(rerun["analysis"]["error"], "文件格式不支持识别");
}

TEST(Materials, ForcedReanalysisReadsNothingAgain) {
  Stand s;
  Account a = s.account("re@example.cn");
  std::string matter = make_matter(s, a, "案件");
  std::string file = upload_file(s, a, "流水.txt", "text/plain", "交易明细");
  std::string id = attach(s, a, matter, file)["id"];
  ASSERT_EQ(wait_until(s, a, "/materials/" + id, analysed)["analysis"]["status"], "completed");
  json recognised = main_call(s, a, "GET", "/files/" + file).data();
  s.ctx().clock.advance_ms(5000);
  ASSERT_EQ(main_call(s, a, "POST", "/materials/" + id + "/analyze", {{"force", true}}).status, 200);
  json entry = wait_until(s, a, "/materials/" + id, analysed);
  EXPECT_EQ(entry["analysis"]["status"], "completed");
  EXPECT_EQ(entry["material"]["category"], "银行流水");
  EXPECT_EQ(main_call(s, a, "GET", "/files/" + file).data(), recognised);
}

struct MaterialRoute {
  const char* method;
  const char* path;  // {id}: the other tenant's material
  json body;
};
void PrintTo(const MaterialRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class MaterialTenancy : public ::testing::TestWithParam<MaterialRoute> {};

TEST_P(MaterialTenancy, AnotherTenantsMaterialIsNotFound) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("stranger@example.cn");
  std::string matter = make_matter(s, a, "甲的案件");
  std::string id = attach(s, a, matter, upload_file(s, a, "甲的材料.txt", "text/plain", "甲的文字"))["id"];
  std::string path = GetParam().path;
  path.replace(path.find("{id}"), 4, id);
  Reply r = path.rfind("/api/", 0) == 0 ? s.call(GetParam().method, "/api/ai/tenants/" + b.personal_tenant + path.substr(4), GetParam().body, b.token)
                                        : main_call(s, b, GetParam().method, path, GetParam().body);
  EXPECT_EQ(r.status, 404) << r.body;
  EXPECT_EQ(r.body.find("甲"), std::string::npos);
  json mine = main_call(s, a, "GET", "/materials/" + id).data();
  EXPECT_EQ(mine["material"]["title"], "甲的材料.txt");
  EXPECT_EQ(mine["material"]["version"], 1);
}

INSTANTIATE_TEST_SUITE_P(Main, MaterialTenancy,
                         ::testing::Values(MaterialRoute{"GET", "/materials/{id}", nullptr},
                                           MaterialRoute{"PATCH", "/materials/{id}", {{"version", 1}, {"title", "乙"}}},
                                           MaterialRoute{"DELETE", "/materials/{id}", nullptr},
                                           MaterialRoute{"GET", "/materials/{id}/text", nullptr},
                                           MaterialRoute{"POST", "/materials/{id}/analyze", {{"force", true}}},
                                           MaterialRoute{"POST", "/materials/{id}/copy", {{"to", {{"type", "matter"}, {"id", "x"}}}}},
                                           MaterialRoute{"POST", "/materials/{id}/move", {{"to", {{"type", "matter"}, {"id", "x"}}}}},
                                           MaterialRoute{"GET", "/api/materials/{id}/index", nullptr}));

}  // namespace
}  // namespace vemo::cloud::testing
