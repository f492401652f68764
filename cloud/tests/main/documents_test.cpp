// Documents: create with its skeleton, idempotent replay, versions, sections, status moves, conversion,
// diff, Markdown, deletion into the recycle bin, and tenant isolation of every route.

#include <gtest/gtest.h>

#include "main/document_calls.h"

namespace vemo::cloud::testing {
namespace {

TEST(Documents, EmptyModeCreatesTheSkeletonAsVersionOne) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "张三诉李四借款纠纷");
  json view = create_document(s, a, matter);
  EXPECT_EQ(view["document"]["status"], "draft");
  EXPECT_EQ(view["document"]["currentVersionNo"], 1);
  EXPECT_EQ(view["document"]["renderMode"], "narrative");
  EXPECT_EQ(view["document"]["templateId"], "civil-complaint");
  EXPECT_EQ(view["document"]["containerType"], "matter");
  EXPECT_EQ(view["document"]["containerId"], matter);
  EXPECT_EQ(view["drafting"], json({{"status", "idle"}, {"runId", nullptr}, {"error", nullptr}}));
  EXPECT_EQ(view["template"]["templateId"], "civil-complaint");
  EXPECT_EQ(view["version"]["versionNo"], 1);
  EXPECT_EQ(view["version"]["authorKind"], "system");
  ASSERT_GE(view["version"]["sections"].size(), 5u);
  for (const json& section : view["version"]["sections"]) {
    EXPECT_TRUE(section["generatedBy"].is_null()) << section["key"];
    EXPECT_FALSE(section["locked"].get<bool>());
  }
  EXPECT_EQ(section_of(view, "parties")["content"], json({{"kind", "prose"}, {"text", ""}}));
  EXPECT_EQ(section_of(view, "claims")["content"], json({{"kind", "list"}, {"items", json::array()}}));

  json list = main_call(s, a, "GET", "/documents?containerType=matter&containerId=" + matter).data();
  ASSERT_EQ(list["total"], 1);
  EXPECT_EQ(list["records"][0]["id"], view["document"]["id"]);
  EXPECT_EQ(list["records"][0]["draftingStatus"], "idle");
  EXPECT_EQ(list["records"][0]["currentVersionNo"], 1);
}

TEST(Documents, AnIdempotencyKeyReplaysTheFirstAnswer) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  json body = {{"idempotencyKey", new_uuid()}, {"containerType", "matter"}, {"containerId", matter}, {"form", "complaint"},
               {"stance", "claimant"}, {"title", "起诉状"}, {"draft", {{"mode", "empty"}}}};
  Reply first = main_call(s, a, "POST", "/documents", body);
  Reply again = main_call(s, a, "POST", "/documents", body);
  ASSERT_EQ(first.status, 201) << first.body;
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.data()["document"]["id"], first.data()["document"]["id"]);
  EXPECT_EQ(main_call(s, a, "GET", "/documents?containerType=matter&containerId=" + matter).data()["total"], 1);
}

struct CreateFault {
  const char* name;
  json change;
  int status;
  std::string code;
  std::string field;
};
void PrintTo(const CreateFault& row, std::ostream* os) { *os << row.name; }

class CreateFaults : public ::testing::TestWithParam<CreateFault> {};

TEST_P(CreateFaults, AreRefusedAndCreateNothing) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  json body = {{"idempotencyKey", new_uuid()}, {"containerType", "matter"}, {"containerId", matter}, {"form", "complaint"},
               {"stance", "claimant"}, {"title", "起诉状"}};
  for (auto& [k, v] : GetParam().change.items()) {
    if (v.is_null()) body.erase(k); else body[k] = v;
  }
  Reply r = main_call(s, a, "POST", "/documents", body);
  EXPECT_EQ(r.status, GetParam().status) << r.body;
  EXPECT_EQ(r.data()["code"], GetParam().code);
  if (!GetParam().field.empty()) {
    EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  }
  EXPECT_EQ(main_call(s, a, "GET", "/documents?containerType=matter&containerId=" + matter).data()["total"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CreateFaults,
    ::testing::Values(CreateFault{"UnknownMatter", {{"containerId", "no-such-matter"}}, 404, "NOT_FOUND", ""},
                      CreateFault{"UnknownForm", {{"form", "no-such-form"}}, 400, "VALIDATION_FAILED", "form"},
                      CreateFault{"TemplateOfAnotherForm", {{"templateId", "civil-defense"}}, 400, "VALIDATION_FAILED",
                                  "templateId"},
                      CreateFault{"UnknownTemplate", {{"templateId", "no-such-template"}}, 400, "VALIDATION_FAILED",
                                  "templateId"},
                      CreateFault{"NoKey", {{"idempotencyKey", nullptr}}, 400, "VALIDATION_FAILED", "idempotencyKey"},
                      CreateFault{"UnknownStance", {{"stance", "plaintiff"}}, 400, "VALIDATION_FAILED", "stance"},
                      CreateFault{"UnknownDraftMode", {{"draft", {{"mode", "later"}}}}, 400, "VALIDATION_FAILED",
                                  "draft.mode"}));

struct StaleWrite {
  const char* method;
  const char* path;
  json body;
};
void PrintTo(const StaleWrite& row, std::ostream* os) { *os << row.method << " " << row.path; }

class StaleWrites : public ::testing::TestWithParam<StaleWrite> {};

TEST_P(StaleWrites, AreAConflictAndChangeNothing) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  json renamed = main_call(s, a, "PATCH", doc_path(id), {{"title", "新标题"}, {"version", doc_version(view)}}).data();
  json body = GetParam().body;
  body["version"] = doc_version(view);  // the version before the rename
  Reply r = main_call(s, a, GetParam().method, doc_path(id, GetParam().path), body);
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.data()["code"], "VERSION_CONFLICT");
  json now = get_view(s, a, id);
  EXPECT_EQ(now["document"], renamed["document"]);
  EXPECT_EQ(now["drafting"]["status"], "idle");
}

INSTANTIATE_TEST_SUITE_P(
    Documents, StaleWrites,
    ::testing::Values(StaleWrite{"PATCH", "", {{"title", "再改"}}},
                      StaleWrite{"PATCH", "/sections", {{"sections", {{{"key", "claims"}, {"locked", true}}}}}},
                      StaleWrite{"POST", "/status", {{"status", "reviewing"}}},
                      StaleWrite{"POST", "/convert", {{"to", "elements"}}},
                      StaleWrite{"POST", "/versions/1/restore", json::object()},
                      StaleWrite{"POST", "/redraft", json::object()},
                      StaleWrite{"POST", "/sections/claims/revise", {{"instruction", "精简"}}}));

TEST(Documents, SectionWritesMakeUserVersions) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  Reply r = main_call(s, a, "PATCH", doc_path(id, "/sections"),
                      {{"version", doc_version(view)},
                       {"changeSummary", "手动编辑「诉讼请求」"},
                       {"sections",
                        {{{"key", "claims"}, {"content", {{"items", {"判令被告还款【待补：借款本金】元", "诉讼费由被告承担"}}}}},
                         {{"key", "facts"}, {"locked", true}}}}});
  ASSERT_EQ(r.status, 200) << r.body;
  json edited = r.data();
  EXPECT_EQ(edited["version"]["versionNo"], 2);
  EXPECT_EQ(edited["version"]["authorKind"], "user");
  EXPECT_EQ(edited["version"]["changeSummary"], "手动编辑「诉讼请求」");
  const json& claims = section_of(edited, "claims");
  EXPECT_EQ(claims["content"]["kind"], "list");
  EXPECT_EQ(claims["content"]["items"][1], "诉讼费由被告承担");
  EXPECT_EQ(claims["validationIssues"],
            json::parse(R"([{"code":"PLACEHOLDER_PRESENT","message":"缺少【待补：借款本金】","severity":"warning"}])"));
  EXPECT_TRUE(section_of(edited, "facts")["locked"].get<bool>());

  struct Bad {
    json sections;
    std::string field;
  };
  for (const Bad& bad : {Bad{{{{"key", "no-such"}, {"locked", true}}}, "sections"},
                         Bad{{{{"key", "claims"}, {"content", {{"text", "列表节不收段落"}}}}}, "sections.0.content.items"},
                         Bad{{{{"key", "claims"}, {"content", {{"kind", "poem"}}}}}, "sections.0.content.kind"},
                         Bad{json::array(), "sections"}}) {
    Reply refused = main_call(s, a, "PATCH", doc_path(id, "/sections"),
                              {{"version", doc_version(edited)}, {"sections", bad.sections}});
    EXPECT_EQ(refused.status, 400) << refused.body;
    EXPECT_EQ(refused.data()["field"], bad.field) << refused.body;
  }
  EXPECT_EQ(get_view(s, a, id)["document"]["currentVersionNo"], 2);
}

TEST(Documents, StatusMovesFollowTheWorkflowAndIssuedRefusesEdits) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  auto move = [&](const std::string& to) {
    return main_call(s, a, "POST", doc_path(id, "/status"), {{"version", doc_version(view)}, {"status", to}});
  };
  struct Step {
    std::string to;
    int status;
  };
  // From draft: only reviewing; back and forth along the allowed moves up to issued and back to approved.
  for (const Step& step : {Step{"approved", 422}, Step{"issued", 422}, Step{"reviewing", 200}, Step{"issued", 422},
                           Step{"draft", 200}, Step{"reviewing", 200}, Step{"approved", 200}, Step{"draft", 422},
                           Step{"reviewing", 200}, Step{"approved", 200}, Step{"issued", 200}, Step{"reviewing", 422},
                           Step{"draft", 422}}) {
    Reply r = move(step.to);
    ASSERT_EQ(r.status, step.status) << step.to << " " << r.body;
    if (r.status == 200) {
      view = r.data();
      EXPECT_EQ(view["document"]["status"], step.to);
    } else {
      EXPECT_EQ(r.data()["code"], "STATUS_TRANSITION_INVALID");
      EXPECT_NE(r.data()["message"].get<std::string>().find("文书不能从「"), std::string::npos) << r.body;
    }
  }
  ASSERT_EQ(view["document"]["status"], "issued");
  struct Write {
    const char* method;
    std::string path;
    json body;
  };
  for (const Write& w : {Write{"PATCH", "/sections", {{"sections", {{{"key", "claims"}, {"content", {{"items", {"改"}}}}}}}}},
                         Write{"PATCH", "/sections", {{"sections", {{{"key", "claims"}, {"locked", true}}}}}},
                         Write{"POST", "/sections/claims/revise", {{"instruction", "精简"}}},
                         Write{"POST", "/redraft", json::object()},
                         Write{"POST", "/convert", {{"to", "elements"}}},
                         Write{"POST", "/versions/1/restore", json::object()}}) {
    json body = w.body;
    body["version"] = doc_version(view);
    Reply r = main_call(s, a, w.method, doc_path(id, w.path), body);
    EXPECT_EQ(r.status, 422) << w.path << " " << r.body;
    EXPECT_EQ(r.data()["message"], "已出具的文书不能修改") << w.path;
  }
  EXPECT_EQ(move("approved").status, 200);
  EXPECT_EQ(get_view(s, a, id)["document"]["currentVersionNo"], 1);
}

TEST(Documents, RedraftOfAnApprovedDocumentIsRefused) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  for (const char* to : {"reviewing", "approved"}) {
    view = main_call(s, a, "POST", doc_path(id, "/status"), {{"version", doc_version(view)}, {"status", to}}).data();
  }
  Reply r = main_call(s, a, "POST", doc_path(id, "/redraft"), {{"version", doc_version(view)}});
  EXPECT_EQ(r.status, 422) << r.body;
  EXPECT_EQ(r.data()["message"], "已定稿的文书不能重新起草，先退回草稿");
}

TEST(Documents, VersionsRestoreAndDiff) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json v1 = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = v1["document"]["id"];
  json v2 = edit_section(s, a, v1, "facts", {{"kind", "prose"}, {"text", "甲乙签订借款合同。\n乙方到期未还。"}});
  json v3 = edit_section(s, a, v2, "facts", {{"kind", "prose"}, {"text", "甲乙签订借款合同。\n甲方多次催收。\n乙方到期未还。"}});
  v3 = edit_section(s, a, v3, "claims", {{"kind", "list"}, {"items", {"判令还款"}}});

  json versions = main_call(s, a, "GET", doc_path(id, "/versions")).data();
  ASSERT_EQ(versions["total"], 4);
  EXPECT_EQ(versions["records"][0]["versionNo"], 4);
  EXPECT_EQ(versions["records"][3]["authorKind"], "system");
  EXPECT_FALSE(versions["records"][0].contains("sections"));
  json second = main_call(s, a, "GET", doc_path(id, "/versions/2")).data();
  EXPECT_EQ(section_of({{"version", second}}, "facts")["content"]["text"], "甲乙签订借款合同。\n乙方到期未还。");

  json diff = main_call(s, a, "GET", doc_path(id, "/versions/2/diff/4")).data();
  json expected_facts = json::parse(R"({"key":"facts","title":"事实与理由","status":"changed","paragraphs":[
      {"op":"equal","text":"甲乙签订借款合同。"},{"op":"insert","text":"甲方多次催收。"},{"op":"equal","text":"乙方到期未还。"}]})");
  bool saw_facts = false;
  for (const json& section : diff["sections"]) {
    if (section["key"] == "facts") {
      EXPECT_EQ(section, expected_facts);
      saw_facts = true;
    } else if (section["key"] == "claims") {
      EXPECT_EQ(section["status"], "changed");
      ASSERT_TRUE(section.contains("paragraphs"));
      EXPECT_EQ(section["paragraphs"], json::parse(R"([{"op":"insert","text":"判令还款"}])"));
    } else {
      EXPECT_EQ(section["status"], "same") << section["key"];
      EXPECT_FALSE(section.contains("paragraphs"));
    }
  }
  EXPECT_TRUE(saw_facts);
  for (const char* path : {"/versions/9/diff/1", "/versions/x/diff/1", "/versions/9"}) {
    EXPECT_EQ(main_call(s, a, "GET", doc_path(id, path)).status, 404) << path;
  }

  Reply restored = main_call(s, a, "POST", doc_path(id, "/versions/2/restore"), {{"version", doc_version(v3)}});
  ASSERT_EQ(restored.status, 200) << restored.body;
  EXPECT_EQ(restored.data()["version"]["versionNo"], 5);
  EXPECT_EQ(restored.data()["version"]["changeSummary"], "回滚到第 2 版");
  EXPECT_EQ(restored.data()["version"]["sections"], second["sections"]);
}

TEST(Documents, MarkdownHasEverySectionOnceAndNoMarker) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"), {{"title", "张三诉李四起诉状"}});
  view = edit_section(s, a, view, "claims", {{"kind", "list"}, {"items", {"判令被告还款十万元", "诉讼费由被告承担[L1]"}}});
  view = edit_section(s, a, view, "facts", {{"kind", "prose"}, {"text", "第一段 [M1]。\n第二段。"}});
  view = edit_section(s, a, view, "addressee", {{"kind", "prose"}, {"text", "此致\n北京市海淀区人民法院"}});
  Reply r = main_call(s, a, "GET", doc_path(view["document"]["id"], "/markdown"));
  ASSERT_EQ(r.status, 200) << r.body;
  std::string md = r.data()["markdown"];
  // The title stands above the text in Word and PDF; the Markdown does not repeat it.
  EXPECT_EQ(md.rfind("## 当事人\n", 0), 0u) << md;
  EXPECT_EQ(md.find("张三诉李四起诉状"), std::string::npos) << md;
  for (const json& section : view["version"]["sections"]) {
    EXPECT_NE(md.find("## " + section["title"].get<std::string>() + "\n"), std::string::npos) << section["title"];
  }
  EXPECT_NE(md.find("## 诉讼请求\n\n1. 判令被告还款十万元\n2. 诉讼费由被告承担\n"), std::string::npos) << md;
  EXPECT_NE(md.find("## 事实与理由\n\n第一段。\n\n第二段。\n"), std::string::npos) << md;
  EXPECT_NE(md.find("## 此致\n\n北京市海淀区人民法院\n"), std::string::npos) << md;
  EXPECT_EQ(md.find("此致", md.find("此致") + 1), std::string::npos) << md;
}

TEST(Documents, ConvertingAfterHandEditsNeedsAcknowledgement) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  json view = create_document(s, a, make_matter(s, a, "合同纠纷"));
  std::string id = view["document"]["id"];
  // The bare skeleton converts at once into the other mode's skeleton.
  Reply skeleton = main_call(s, a, "POST", doc_path(id, "/convert"), {{"version", doc_version(view)}, {"to", "elements"}});
  ASSERT_EQ(skeleton.status, 200) << skeleton.body;
  view = skeleton.data();
  EXPECT_EQ(view["document"]["renderMode"], "elements");
  EXPECT_EQ(view["version"]["authorKind"], "system");
  EXPECT_EQ(section_of(view, "parties")["content"]["kind"], "form-fields");
  EXPECT_EQ(section_of(view, "facts")["content"], json({{"kind", "table"}, {"columns", {"时间", "事实"}}, {"rows", json::array()}}));

  view = edit_section(s, a, view, "claims", {{"kind", "list"}, {"items", {"手写的请求"}}});
  Reply lossy = main_call(s, a, "POST", doc_path(id, "/convert"), {{"version", doc_version(view)}, {"to", "narrative"}});
  EXPECT_EQ(lossy.status, 409) << lossy.body;
  EXPECT_EQ(lossy.data()["code"], "CONVERSION_LOSSY");
  EXPECT_EQ(get_view(s, a, id)["document"]["renderMode"], "elements");

  Reply same = main_call(s, a, "POST", doc_path(id, "/convert"), {{"version", doc_version(view)}, {"to", "elements"}, {"acknowledgeLoss", true}});
  EXPECT_EQ(same.status, 422) << same.body;
  Reply forced = main_call(s, a, "POST", doc_path(id, "/convert"),
                           {{"version", doc_version(view)}, {"to", "narrative"}, {"acknowledgeLoss", true}});
  ASSERT_EQ(forced.status, 200) << forced.body;
  view = forced.data();
  EXPECT_EQ(view["document"]["renderMode"], "narrative");
  EXPECT_EQ(view["version"]["changeSummary"], "转为叙述式");
  EXPECT_EQ(section_of(view, "parties")["content"]["kind"], "prose");
  EXPECT_EQ(section_of(view, "facts")["content"]["kind"], "prose");
}

TEST(Documents, DeletedDocumentsGoToTheRecycleBin) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  json view = create_document(s, a, matter, {{"title", "要删的起诉状"}});
  std::string id = view["document"]["id"];
  EXPECT_EQ(main_call(s, a, "DELETE", doc_path(id)).status, 204);
  EXPECT_EQ(main_call(s, a, "GET", doc_path(id)).status, 404);
  EXPECT_EQ(main_call(s, a, "GET", "/documents?containerType=matter&containerId=" + matter).data()["total"], 0);
  json bin = main_call(s, a, "GET", "/recycle-bin").data();
  ASSERT_FALSE(bin["entries"].empty()) << bin;
  EXPECT_EQ(bin["entries"][0]["type"], "document");
  EXPECT_EQ(bin["entries"][0]["title"], "要删的起诉状");

  // Not while its matter is deleted too.
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + matter).status, 204);
  EXPECT_EQ(main_call(s, a, "POST", "/recycle-bin/document/" + id + "/restore").data()["code"], "CONTAINER_DELETED");
  ASSERT_EQ(main_call(s, a, "POST", "/recycle-bin/matter/" + matter + "/restore").status, 200);
  ASSERT_EQ(main_call(s, a, "POST", "/recycle-bin/document/" + id + "/restore").status, 200);
  EXPECT_EQ(get_view(s, a, id)["version"], view["version"]);
}

TEST(Documents, TheSamePhraseEditedInTwoDocumentsBecomesAMemoryCandidate) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  auto pending = [&] { return main_call(s, a, "GET", "/preferences/candidates?status=pending").data()["records"]; };
  for (int i = 0; i < 2; ++i) {
    json view = create_document(s, a, matter);
    view = edit_section(s, a, view, "facts", {{"kind", "prose"}, {"text", "起诉人与被告于去年签订合同。"}});
    EXPECT_EQ(pending().size(), 0u) << "a first wording is no edit";
    edit_section(s, a, view, "facts", {{"kind", "prose"}, {"text", "原告与被告于去年签订合同。"}});
  }
  json proposed = pending();
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_EQ(proposed[0]["text"], "用「原告」代替「起诉人」");
}

TEST(Documents, AWorkspaceTakesDocumentsUntilItIsArchived) {
  Stand s({}, 3600, fast_drafting);
  Account a = s.account("a@example.cn");
  Reply w = main_call(s, a, "POST", "/workspaces", {{"title", "咨询"}, {"kind", "general"}});
  ASSERT_EQ(w.status, 201) << w.body;
  std::string workspace = w.data()["id"];
  json view = create_document(s, a, "", {{"containerType", "workspace"}, {"containerId", workspace}});
  EXPECT_EQ(view["document"]["containerType"], "workspace");
  json list = main_call(s, a, "GET", "/documents?containerType=workspace&containerId=" + workspace).data();
  EXPECT_EQ(list["total"], 1);
  ASSERT_EQ(main_call(s, a, "POST", "/workspaces/" + workspace + "/archive").status, 200);
  Reply refused = main_call(s, a, "POST", "/documents",
                            {{"idempotencyKey", new_uuid()}, {"containerType", "workspace"}, {"containerId", workspace},
                             {"form", "complaint"}, {"stance", "claimant"}, {"title", "起诉状"}});
  EXPECT_EQ(refused.status, 409) << refused.body;
  EXPECT_EQ(refused.data()["code"], "WORKSPACE_READ_ONLY");
}

struct DocRoute {
  const char* service;
  const char* method;
  const char* path;  // {doc}, {run} and {matter} stand for the ids of the first account's
  int own;           // the answer in the other account's own tenant
};
void PrintTo(const DocRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class DocumentTenantIsolation : public ::testing::TestWithParam<DocRoute> {};

TEST_P(DocumentTenantIsolation, OthersAreForbiddenAndTheirTenantHasNoSuchDocument) {
  Stand s({}, 3600, [](Options& o) { o.drafting_step_ms = 50; });
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  std::string matter = make_matter(s, a, "合同纠纷");
  json view = create_document(s, a, matter, {{"draft", {{"mode", "ai"}}}});
  std::string path = GetParam().path;
  for (auto [token, value] : {std::pair<std::string, std::string>{"{doc}", view["document"]["id"]},
                              {"{run}", view["drafting"]["runId"]}, {"{matter}", matter}}) {
    if (auto at = path.find(token); at != std::string::npos) path.replace(at, token.size(), value);
  }
  auto url = [&](const std::string& tenant) {
    return std::string("/api/") + GetParam().service + "/tenants/" + tenant + path;
  };
  json body = {{"version", doc_version(view)}};
  Reply foreign = s.call(GetParam().method, url(a.personal_tenant), body, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  EXPECT_EQ(foreign.data()["code"], "FORBIDDEN");
  Reply own = s.call(GetParam().method, url(b.personal_tenant), body, b.token);
  EXPECT_EQ(own.status, GetParam().own) << own.body;
  EXPECT_EQ(own.body.find("合同纠纷"), std::string::npos);
  EXPECT_EQ(s.call(GetParam().method, url(a.personal_tenant), body).status, 401);
  EXPECT_EQ(get_view(s, a, view["document"]["id"])["document"]["title"], "民事起诉状");
}

INSTANTIATE_TEST_SUITE_P(
    Documents, DocumentTenantIsolation,
    ::testing::Values(DocRoute{"main", "GET", "/documents?containerType=matter&containerId={matter}", 404},
                      DocRoute{"main", "POST", "/documents", 400}, DocRoute{"main", "GET", "/documents/{doc}", 404},
                      DocRoute{"main", "PATCH", "/documents/{doc}", 404},
                      DocRoute{"main", "DELETE", "/documents/{doc}", 404},
                      DocRoute{"main", "PATCH", "/documents/{doc}/sections", 404},
                      DocRoute{"main", "POST", "/documents/{doc}/sections/claims/revise", 404},
                      DocRoute{"main", "POST", "/documents/{doc}/redraft", 404},
                      DocRoute{"main", "POST", "/documents/{doc}/convert", 404},
                      DocRoute{"main", "POST", "/documents/{doc}/status", 404},
                      DocRoute{"main", "GET", "/documents/{doc}/markdown", 404},
                      DocRoute{"main", "GET", "/documents/{doc}/versions", 404},
                      DocRoute{"main", "GET", "/documents/{doc}/versions/1", 404},
                      DocRoute{"main", "POST", "/documents/{doc}/versions/1/restore", 404},
                      DocRoute{"main", "GET", "/documents/{doc}/versions/1/diff/1", 404},
                      // The library is the same for every tenant: it answers, with nothing of the other's.
                      DocRoute{"main", "GET", "/document-templates", 200},
                      DocRoute{"main", "GET", "/document-templates/forms", 200},
                      DocRoute{"main", "GET", "/document-templates/civil-complaint", 200},
                      DocRoute{"main", "POST", "/document-templates/resolve", 400},
                      DocRoute{"ai", "POST", "/documents/{doc}/runs/{run}/stop", 404},
                      DocRoute{"ai", "GET", "/documents/{doc}/runs/{run}/events", 404}));

}  // namespace
}  // namespace vemo::cloud::testing
