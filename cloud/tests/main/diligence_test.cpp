// A diligence workspace's checklist: seeded once from the shipped list, statuses set by hand, and the
// match of the workspace's analysed materials that never moves an item down, and the documents written from
// the items still open.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "file_calls.h"
#include "core/records.h"
#include "harness.h"
#include "main/document_calls.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

json item_of(const json& checklist, const std::string& key) {
  for (const auto& item : checklist["items"]) {
    if (item["key"] == key) return item;
  }
  return nullptr;
}

// A material of the workspace from a text file, once its analysis is over; its id.
std::string analysed_material(Stand& s, const Account& a, const std::string& w, const std::string& name,
                              const std::string& text) {
  std::string file = upload_file(s, a, name, "text/plain", text);
  Reply made = main_call(s, a, "POST", "/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", file}});
  EXPECT_EQ(made.status, 201) << made.body;
  std::string id = made.data()["id"];
  json entry = wait_until(s, a, "/materials/" + id, [](const json& e) {
    return e["analysis"]["status"] == "completed" || e["analysis"]["status"] == "failed";
  });
  EXPECT_EQ(entry["analysis"]["status"], "completed") << entry.dump();
  return id;
}

TEST(Diligence, SeedsTheShippedChecklistOnce) {
  Stand s;
  Account a = s.account("dd@example.cn");
  std::string w = make_workspace(s, a, "某科技公司尽调", "diligence");
  std::string base = "/workspaces/" + w + "/diligence";

  json empty = main_call(s, a, "GET", base + "/items").data();
  EXPECT_TRUE(empty["items"].empty());
  EXPECT_EQ(empty["counts"], json({{"missing", 0}, {"suggested", 0}, {"matched", 0}, {"waived", 0}}));

  Reply seeded = main_call(s, a, "POST", base + "/init");
  ASSERT_EQ(seeded.status, 200) << seeded.body;
  json list = seeded.data();
  std::vector<std::string> labels = strings_of(list["items"], "label");
  ASSERT_GE(labels.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 10),
            (std::vector<std::string>{"营业执照", "公司章程", "股东名册", "出资证明", "财务报表", "重大合同", "诉讼仲裁",
                                      "劳动用工", "知识产权", "不动产权属"}));
  json first = list["items"][0];
  EXPECT_EQ(first["no"], 1);
  EXPECT_EQ(first["status"], "missing");
  EXPECT_EQ(first["required"], true);
  EXPECT_EQ(first["materialIds"], json::array());
  EXPECT_FALSE(first.contains("confidence"));
  EXPECT_FALSE(first.contains("keywords"));
  EXPECT_FALSE(first["hint"].get<std::string>().empty());
  EXPECT_EQ(list["counts"]["missing"], labels.size());

  // Seeding again keeps what is there, statuses included.
  ASSERT_EQ(main_call(s, a, "PATCH", base + "/items/ip", {{"status", "waived"}}).data()["status"], "waived");
  json again = main_call(s, a, "POST", base + "/init").data();
  EXPECT_EQ(again["items"].size(), labels.size());
  EXPECT_EQ(item_of(again, "ip")["status"], "waived");
  EXPECT_EQ(again["counts"]["waived"], 1);
  EXPECT_EQ(main_call(s, a, "GET", base + "/items").data(), again);
}

TEST(Diligence, StatusChangesAndTheirRefusals) {
  Stand s;
  Account a = s.account("status@example.cn");
  std::string w = make_workspace(s, a, "尽调", "diligence");
  std::string base = "/workspaces/" + w + "/diligence";
  main_call(s, a, "POST", base + "/init");

  Reply set = main_call(s, a, "PATCH", base + "/items/tax", {{"status", "suggested"}});
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(set.data()["key"], "tax");
  EXPECT_EQ(set.data()["status"], "suggested");
  EXPECT_EQ(main_call(s, a, "PATCH", base + "/items/tax", {{"status", "done"}}).status, 400);
  EXPECT_EQ(main_call(s, a, "PATCH", base + "/items/no-such-item", {{"status", "waived"}}).status, 404);

  std::string general = make_workspace(s, a, "通用");
  Reply other = main_call(s, a, "POST", "/workspaces/" + general + "/diligence/init");
  EXPECT_EQ(other.status, 409);
  EXPECT_EQ(other.data()["code"], "WORKSPACE_KIND_MISMATCH");
  EXPECT_EQ(main_call(s, a, "GET", "/workspaces/" + general + "/diligence/items").status, 409);

  // A read-only workspace keeps its checklist as it is, an empty one included.
  std::string fresh = make_workspace(s, a, "未开始的尽调", "diligence");
  for (const std::string& id : {w, fresh}) ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + id + "/archive").status, 200);
  for (const auto& [method, path, body] :
       {std::tuple{"POST", "/init", json(nullptr)}, std::tuple{"POST", "/match", json(nullptr)},
        std::tuple{"PATCH", "/items/tax", json{{"status", "waived"}}}}) {
    Reply r = main_call(s, a, method, base + path, body);
    EXPECT_EQ(r.status, 409) << path << r.body;
    EXPECT_EQ(r.data()["code"], "WORKSPACE_READ_ONLY");
  }
  EXPECT_EQ(main_call(s, a, "POST", "/workspaces/" + fresh + "/diligence/init").status, 409);
  EXPECT_TRUE(main_call(s, a, "GET", "/workspaces/" + fresh + "/diligence/items").data()["items"].empty());
  EXPECT_EQ(item_of(main_call(s, a, "GET", base + "/items").data(), "tax")["status"], "suggested");
}

TEST(Diligence, MatchByTitleOrTextAndNeverDowngrade) {
  Stand s;
  Account a = s.account("match@example.cn");
  std::string w = make_workspace(s, a, "尽调", "diligence");
  std::string base = "/workspaces/" + w + "/diligence";
  main_call(s, a, "POST", base + "/init");
  // Waived and matched by hand before any material: the match leaves both as they are.
  main_call(s, a, "PATCH", base + "/items/ip", {{"status", "waived"}});
  main_call(s, a, "PATCH", base + "/items/tax", {{"status", "matched"}});

  std::string license = analysed_material(s, a, w, "营业执照.txt", "统一社会信用代码 91110000 名称 某科技有限公司");
  std::string minutes = analysed_material(s, a, w, "董事会会议纪要.txt",
                                          "会议审议了公司章程修正案，并同意为子公司提供担保。商标注册正在办理。");
  analysed_material(s, a, w, "纳税材料.txt", "完税证明 2025年度");

  Reply r = main_call(s, a, "POST", base + "/match");
  ASSERT_EQ(r.status, 200) << r.body;
  json result = r.data();
  json by_title = item_of(result, "business-license");
  EXPECT_EQ(by_title["status"], "matched");
  EXPECT_DOUBLE_EQ(by_title["confidence"].get<double>(), 0.9);
  EXPECT_EQ(by_title["materialIds"], json::array({license}));
  json by_text = item_of(result, "articles");
  EXPECT_EQ(by_text["status"], "suggested");
  EXPECT_DOUBLE_EQ(by_text["confidence"].get<double>(), 0.6);
  EXPECT_EQ(by_text["materialIds"], json::array({minutes}));
  EXPECT_EQ(item_of(result, "guarantees")["status"], "suggested");
  EXPECT_EQ(item_of(result, "ip")["status"], "waived");         // the minutes mention a trade mark
  EXPECT_EQ(item_of(result, "tax")["status"], "matched");       // set by hand
  EXPECT_FALSE(item_of(result, "tax").contains("confidence"));  // and left alone
  EXPECT_EQ(item_of(result, "financials")["status"], "missing");
  EXPECT_EQ(result["matched"], 3);  // 营业执照, 公司章程, 对外担保与借款
  EXPECT_EQ(result["skippedMaterials"], 0);
  EXPECT_EQ(result["counts"]["matched"], 2);
  EXPECT_EQ(result["counts"]["suggested"], 2);

  // A title match later lifts a suggested item; a matched one never goes back down.
  main_call(s, a, "PATCH", base + "/items/business-license", {{"status", "matched"}});
  analysed_material(s, a, w, "公司章程.txt", "第一条 为规范公司的组织和行为，制定本章程。");
  json second = main_call(s, a, "POST", base + "/match").data();
  EXPECT_EQ(item_of(second, "articles")["status"], "matched");
  EXPECT_DOUBLE_EQ(item_of(second, "articles")["confidence"].get<double>(), 0.9);
  EXPECT_EQ(item_of(second, "business-license")["status"], "matched");
  EXPECT_EQ(item_of(second, "business-license")["materialIds"], json::array({license}));
}

TEST(Diligence, MaterialsStillBeingReadAreSkipped) {
  Stand s;
  Account a = s.account("skip@example.cn");
  std::string w = make_workspace(s, a, "尽调", "diligence");
  std::string base = "/workspaces/" + w + "/diligence";
  main_call(s, a, "POST", base + "/init");
  // A picture that is not a picture: recognition fails, and a failed material is not waited for.
  std::string broken = upload_file(s, a, "营业执照.png", "image/png", "not a picture");
  std::string id = main_call(s, a, "POST", "/materials", {{"containerType", "workspace"}, {"containerId", w}, {"fileId", broken}})
                       .data()["id"];
  json entry = wait_until(s, a, "/materials/" + id, [](const json& e) {
    return e["analysis"]["status"] == "completed" || e["analysis"]["status"] == "failed";
  });
  ASSERT_EQ(entry["analysis"]["status"], "failed") << entry.dump();
  // One not analysed yet: the record exists, its analysis has not started.
  s.ctx().records->create(a.personal_tenant, "material", "workspace:" + w,
                          {{"containerType", "workspace"}, {"containerId", w}, {"fileId", new_uuid()}, {"title", "股东名册"}});
  json result = main_call(s, a, "POST", base + "/match").data();
  EXPECT_EQ(result["skippedMaterials"], 1);
  EXPECT_EQ(result["matched"], 0);
  EXPECT_EQ(item_of(result, "business-license")["status"], "missing");
  EXPECT_EQ(item_of(result, "shareholders")["status"], "missing");
}

TEST(Diligence, OutlineAndSupplementListTheOpenItems) {
  Stand s;
  Account a = s.account("docs@example.cn");
  std::string w = make_workspace(s, a, "某科技公司尽调", "diligence");
  std::string base = "/workspaces/" + w + "/diligence";
  json checklist = main_call(s, a, "POST", base + "/init").data();
  // Everything settled but the articles (missing), the tax papers (suggested) and the licences (missing).
  for (const auto& item : checklist["items"]) {
    std::string key = item["key"];
    if (key == "articles" || key == "licenses") continue;
    main_call(s, a, "PATCH", base + "/items/" + key, {{"status", key == "tax" ? "suggested" : key == "ip" ? "matched" : "waived"}});
  }

  const std::string key = new_uuid();
  Reply outline = main_call(s, a, "POST", base + "/interview-outline", {{"idempotencyKey", key}});
  ASSERT_EQ(outline.status, 201) << outline.body;
  json doc = outline.data()["document"];
  EXPECT_EQ(doc["document"]["title"], "某科技公司尽调 · 访谈提纲");
  EXPECT_EQ(doc["document"]["form"], "diligence-interview-outline");
  EXPECT_EQ(doc["document"]["containerType"], "workspace");
  EXPECT_EQ(doc["document"]["containerId"], w);
  EXPECT_EQ(strings_of(doc["version"]["sections"], "key"), (std::vector<std::string>{"purpose", "topics", "questions"}));
  // Open items in checklist order, required ones marked.
  EXPECT_EQ(section_items(doc, "topics"),
            (std::vector<std::string>{"公司章程（必备）：尚无材料", "经营资质：尚无材料", "税务情况：已有疑似对应材料，待核实"}));
  std::vector<std::string> questions = section_items(doc, "questions");
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0], "关于公司章程：请说明情况并提供现行有效的章程及历次章程修正案。");
  // The same key answers the same document.
  Reply replay = main_call(s, a, "POST", base + "/interview-outline", {{"idempotencyKey", key}});
  EXPECT_EQ(replay.status, 201);
  EXPECT_EQ(replay.data()["document"]["document"]["id"], doc["document"]["id"]);

  Reply supplement = main_call(s, a, "POST", base + "/supplement-request", {{"idempotencyKey", new_uuid()}});
  ASSERT_EQ(supplement.status, 201) << supplement.body;
  json list = supplement.data()["document"];
  EXPECT_EQ(list["document"]["title"], "某科技公司尽调 · 补充材料清单");
  EXPECT_EQ(list["document"]["form"], "diligence-supplement-request");
  EXPECT_EQ(section_items(list, "materials"),
            (std::vector<std::string>{"公司章程（必备）：现行有效的章程及历次章程修正案",
                                      "经营资质：开展业务所需的行政许可、资质证书及其有效期",
                                      "税务情况：近三年的纳税申报表、完税证明及税收优惠文件"}));
  EXPECT_EQ(main_call(s, a, "GET", "/documents?containerType=workspace&containerId=" + w).data()["total"], 2);

  // Nothing open: the documents say so instead of staying empty.
  for (const char* k : {"articles", "licenses", "tax"}) main_call(s, a, "PATCH", base + "/items/" + k, {{"status", "matched"}});
  json none = main_call(s, a, "POST", base + "/supplement-request", {{"idempotencyKey", new_uuid()}}).data()["document"];
  EXPECT_EQ(section_items(none, "materials"), std::vector<std::string>{"暂无需要补充的材料"});
}

TEST(Diligence, DocumentsRefuseBadKeysOtherKindsAndReadOnlyWorkspaces) {
  Stand s;
  Account a = s.account("docs-refused@example.cn");
  std::string w = make_workspace(s, a, "尽调", "diligence");
  std::string general = make_workspace(s, a, "通用");
  main_call(s, a, "POST", "/workspaces/" + w + "/diligence/init");
  for (const char* path : {"/diligence/interview-outline", "/diligence/supplement-request"}) {
    for (const json& bad : {json::object(), json{{"idempotencyKey", ""}}, json{{"idempotencyKey", 7}}}) {
      Reply r = main_call(s, a, "POST", "/workspaces/" + w + path, bad);
      EXPECT_EQ(r.status, 400) << path << r.body;
      EXPECT_EQ(r.data()["field"], "idempotencyKey");
    }
    Reply other = main_call(s, a, "POST", "/workspaces/" + general + path, {{"idempotencyKey", new_uuid()}});
    EXPECT_EQ(other.status, 409) << path;
    EXPECT_EQ(other.data()["code"], "WORKSPACE_KIND_MISMATCH");
    EXPECT_EQ(main_call(s, a, "POST", "/workspaces/" + new_uuid() + path, {{"idempotencyKey", new_uuid()}}).status, 404);
  }
  ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + w + "/archive").status, 200);
  for (const char* path : {"/diligence/interview-outline", "/diligence/supplement-request"}) {
    Reply refused = main_call(s, a, "POST", "/workspaces/" + w + path, {{"idempotencyKey", new_uuid()}});
    EXPECT_EQ(refused.status, 409) << path;
    EXPECT_EQ(refused.data()["code"], "WORKSPACE_READ_ONLY");
  }
  EXPECT_EQ(main_call(s, a, "GET", "/documents?containerType=workspace&containerId=" + w).data()["total"], 0);
}

}  // namespace
}  // namespace vemo::cloud::testing
