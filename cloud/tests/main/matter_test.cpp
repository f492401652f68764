// One matter over HTTP: its detail, changes, deletion alone or in a batch, its plan and its manual tasks,
// and what another tenant may reach of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bad_request.h"
#include "core/util.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

json matter_of(Stand& s, const Account& a, const std::string& id) {
  Reply r = main_call(s, a, "GET", "/matters/" + id);
  EXPECT_EQ(r.status, 200) << r.body;
  return r.data()["matter"];
}

TEST(MatterDetail, AnswersTheMatterAndItsProceedings) {
  Stand s;
  Account a = s.account("d@example.cn");
  std::string id = make_matter(s, a, "张三诉李四民间借贷纠纷", {{"causeCode", "MS04010902"}});
  Reply r = main_call(s, a, "GET", "/matters/" + id);
  ASSERT_EQ(r.status, 200) << r.body;
  json d = r.data();
  EXPECT_EQ(d["matter"]["id"], id);
  EXPECT_EQ(d["matter"]["title"], "张三诉李四民间借贷纠纷");
  EXPECT_EQ(d["matter"]["caseType"], "civil");
  EXPECT_EQ(d["matter"]["causeCode"], "MS04010902");
  EXPECT_EQ(d["proceedings"], json::array());

  for (const char* unknown : {"no-such-matter", "00000000-0000-4000-8000-000000000000"}) {
    Reply missing = main_call(s, a, "GET", std::string("/matters/") + unknown);
    EXPECT_EQ(missing.status, 404) << unknown;
    EXPECT_EQ(missing.data()["code"], "NOT_FOUND");
  }
}

TEST(MatterUpdate, SetsTrimmedValuesClearsNullsAndMovesTheUpdateTime) {
  Stand s;
  Account a = s.account("u@example.cn");
  std::string id = make_matter(s, a, "旧标题");
  json before = matter_of(s, a, id);
  s.ctx().clock.advance_ms(5000);

  Reply r = main_call(s, a, "PATCH", "/matters/" + id,
                      {{"title", "  王五诉赵六买卖合同纠纷 "},
                       {"role", "defendant"},
                       {"causeCode", "MS040106"},
                       {"ourParty", " 赵六 "},
                       {"counterparty", "王五"},
                       {"court", "北京市朝阳区人民法院"},
                       {"caseNo", "（2024）京0105民初12345号"}});
  ASSERT_EQ(r.status, 200) << r.body;
  json m = r.data()["matter"];
  EXPECT_EQ(m["title"], "王五诉赵六买卖合同纠纷");
  EXPECT_EQ(m["role"], "defendant");
  EXPECT_EQ(m["causeCode"], "MS040106");
  EXPECT_EQ(m["ourParty"], "赵六");
  EXPECT_EQ(m["counterparty"], "王五");
  EXPECT_EQ(m["court"], "北京市朝阳区人民法院");
  EXPECT_EQ(m["caseNo"], "（2024）京0105民初12345号");
  EXPECT_EQ(m["caseType"], "civil");  // not among the keys a change may touch
  EXPECT_EQ(m["version"], 2);
  EXPECT_GE(*parse_iso_instant(m["updatedAt"].get<std::string>()) -
                *parse_iso_instant(before["updatedAt"].get<std::string>()),
            5000);
  EXPECT_EQ(matter_of(s, a, id), m);

  // null, and a blank text, clear; keys left out stay.
  Reply cleared = main_call(s, a, "PATCH", "/matters/" + id, {{"court", nullptr}, {"caseNo", "   "}, {"causeCode", nullptr}});
  ASSERT_EQ(cleared.status, 200) << cleared.body;
  json c = cleared.data()["matter"];
  EXPECT_TRUE(c["court"].is_null());
  EXPECT_TRUE(c["caseNo"].is_null());
  EXPECT_TRUE(c["causeCode"].is_null());
  EXPECT_EQ(c["ourParty"], "赵六");
  EXPECT_EQ(c["title"], "王五诉赵六买卖合同纠纷");

  // Nothing to change: the matter as it is, not written again.
  Reply same = main_call(s, a, "PATCH", "/matters/" + id, json::object());
  ASSERT_EQ(same.status, 200) << same.body;
  EXPECT_EQ(same.data()["matter"], c);
}

class MatterUpdateValidation : public ::testing::TestWithParam<BadRequest> {};

TEST_P(MatterUpdateValidation, RefusesTheWholeChange) {
  Stand s;
  Account a = s.account("uv@example.cn");
  std::string id = make_matter(s, a, "原标题");
  json body = GetParam().body;
  body["counterparty"] = "乙公司";  // a valid key beside the bad one is not written either
  Reply r = main_call(s, a, "PATCH", "/matters/" + id, body);
  ASSERT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  json m = matter_of(s, a, id);
  EXPECT_EQ(m["version"], 1);
  EXPECT_EQ(m["title"], "原标题");
  EXPECT_FALSE(m.contains("counterparty"));
}

INSTANTIATE_TEST_SUITE_P(
    Main, MatterUpdateValidation,
    ::testing::Values(BadRequest{"BlankTitle", {{"title", " \t "}}, "title"},
                      BadRequest{"NullTitle", {{"title", nullptr}}, "title"},
                      BadRequest{"TitleOf201", {{"title", std::string(201, 'x')}}, "title"},
                      BadRequest{"UnknownRole", {{"role", "thirdParty"}}, "role"},
                      BadRequest{"CaseNumberNotText", {{"caseNo", 12345}}, "caseNo"},
                      BadRequest{"ControlCharacterInParty", {{"ourParty", "甲\x02公司"}}, "ourParty"},
                      BadRequest{"CourtOf101", {{"court", std::string(101, 'x')}}, "court"}));

TEST(MatterDelete, SoftDeletesTheMatterWithItsTasksOnly) {
  Stand s;
  Account a = s.account("del@example.cn");
  std::string gone = make_matter(s, a, "要删的案件");
  std::string kept = make_matter(s, a, "留下的案件");
  for (const auto& [matter, title] : {std::pair{gone, "删掉的任务"}, std::pair{kept, "留下的任务"}}) {
    Reply t = main_call(s, a, "POST", "/matters/" + matter + "/tasks", {{"kind", "checklist"}, {"title", title}});
    ASSERT_EQ(t.status, 201) << t.body;
  }

  Reply r = main_call(s, a, "DELETE", "/matters/" + gone);
  EXPECT_EQ(r.status, 204) << r.body;
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + gone).status, 404);
  json list = main_call(s, a, "GET", "/matters").data();
  EXPECT_EQ(strings_of(list["records"], "id"), (std::vector<std::string>{kept}));
  EXPECT_EQ(strings_of(main_call(s, a, "GET", "/tasks").data()["records"], "title"),
            (std::vector<std::string>{"留下的任务"}));
  // Soft: the row stays, marked.
  auto st = s.ctx().db.conn().query("SELECT deleted_at IS NOT NULL FROM records WHERE id = ?", gone);
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 1);

  Reply again = main_call(s, a, "DELETE", "/matters/" + gone);
  EXPECT_EQ(again.status, 404);
  EXPECT_EQ(main_call(s, a, "PATCH", "/matters/" + gone, {{"title", "复活"}}).status, 404);
}

TEST(MatterBatchDelete, DeletesAllOrNothing) {
  Stand s;
  Account a = s.account("batch@example.cn");
  Account b = s.account("other@example.cn");
  std::string one = make_matter(s, a, "一");
  std::string two = make_matter(s, a, "二");
  std::string three = make_matter(s, a, "三");
  std::string theirs = make_matter(s, b, "他人的");
  auto titles = [&] { return strings_of(main_call(s, a, "GET", "/matters").data()["records"], "title"); };

  // One id that is not this tenant's live matter refuses the whole batch.
  for (const std::vector<std::string>& ids : {std::vector<std::string>{one, two, "no-such-matter"},
                                              std::vector<std::string>{one, theirs}}) {
    Reply r = main_call(s, a, "POST", "/matters/batch-delete", {{"ids", ids}});
    EXPECT_EQ(r.status, 404) << r.body;
    EXPECT_EQ(r.data()["code"], "NOT_FOUND");
    EXPECT_EQ(titles(), (std::vector<std::string>{"三", "二", "一"}));
  }
  EXPECT_EQ(s.call("GET", tenant_path(b.personal_tenant, "/matters/" + theirs), nullptr, b.token).status, 200);

  Reply ok = main_call(s, a, "POST", "/matters/batch-delete", {{"ids", {one, three, one}}});
  EXPECT_EQ(ok.status, 204) << ok.body;
  EXPECT_EQ(titles(), (std::vector<std::string>{"二"}));
  // A matter deleted before counts as missing.
  EXPECT_EQ(main_call(s, a, "POST", "/matters/batch-delete", {{"ids", {two, one}}}).status, 404);
  EXPECT_EQ(titles(), (std::vector<std::string>{"二"}));

  struct Bad {
    json body;
    const char* field;
  };
  for (const Bad& bad : {Bad{json::object(), "ids"}, Bad{{{"ids", json::array()}}, "ids"}, Bad{{{"ids", "x"}}, "ids"},
                         Bad{{{"ids", {two, 7}}}, "ids.1"}, Bad{{{"ids", std::vector<std::string>(501, two)}}, "ids"}}) {
    Reply r = main_call(s, a, "POST", "/matters/batch-delete", bad.body);
    EXPECT_EQ(r.status, 400) << bad.body.dump();
    EXPECT_EQ(r.data()["field"], bad.field) << r.body;
  }
  EXPECT_EQ(titles(), (std::vector<std::string>{"二"}));
}

struct PlanCase {
  const char* name;
  json matter;  // keys beside the title
  bool applicable;
  const char* reason;  // null when applicable
};
void PrintTo(const PlanCase& row, std::ostream* os) { *os << row.name; }

class MatterPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(MatterPlan, ApplicableExactlyWhenTheTrackIsModelled) {
  Stand s;
  Account a = s.account("plan@example.cn");
  Reply made = main_call(s, a, "POST", "/matters", [] {
    json body = GetParam().matter;
    body["title"] = "案件";
    return body;
  }());
  ASSERT_EQ(made.status, 201) << made.body;
  Reply r = main_call(s, a, "GET", "/matters/" + made.data()["matter"]["id"].get<std::string>() + "/plan");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.data()["applicable"], GetParam().applicable);
  EXPECT_EQ(r.data()["reason"], GetParam().reason ? json(GetParam().reason) : json(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Main, MatterPlan,
    ::testing::Values(
        PlanCase{"CivilPlaintiff", {{"caseType", "civil"}, {"role", "plaintiff"}}, true, nullptr},
        PlanCase{"CivilDefendant", {{"caseType", "civil"}, {"role", "defendant"}}, true, nullptr},
        PlanCase{"CriminalDefendant", {{"caseType", "criminal"}, {"role", "defendant"}}, true, nullptr},
        PlanCase{"CriminalPlaintiff", {{"caseType", "criminal"}, {"role", "plaintiff"}}, false,
                 "刑事案件原告方的程序线尚未建模，期限暂不自动生成，可手动添加任务。"},
        PlanCase{"AdministrativeDefendant", {{"caseType", "administrative"}, {"role", "defendant"}}, false,
                 "行政案件被告方的程序线尚未建模，期限暂不自动生成，可手动添加任务。"},
        PlanCase{"NoRole", {{"caseType", "arbitration"}}, false,
                 "案件类型或代理角色还没确定，暂不能套用程序线，期限需手动添加。"},
        PlanCase{"Nothing", json::object(), false, "案件类型或代理角色还没确定，暂不能套用程序线，期限需手动添加。"}));

TEST(MatterPlan, FollowsAChangedRole) {
  Stand s;
  Account a = s.account("plan2@example.cn");
  std::string id = make_matter(s, a, "案件", {{"caseType", "criminal"}, {"role", "defendant"}});
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + id + "/plan").data()["applicable"], true);
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + id, {{"role", "plaintiff"}}).status, 200);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + id + "/plan").data()["applicable"], false);
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + id, {{"role", nullptr}}).status, 200);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + id + "/plan").data()["reason"],
            "案件类型或代理角色还没确定，暂不能套用程序线，期限需手动添加。");
}

TEST(MatterTasks, ManualTaskIsPendingAndListed) {
  Stand s;
  Account a = s.account("task@example.cn");
  std::string id = make_matter(s, a, "案件");
  Reply r = main_call(s, a, "POST", "/matters/" + id + "/tasks",
                      {{"kind", "deadline"},
                       {"title", " 【保全】冻结 "},
                       {"dueAt", "2026-09-30"},
                       {"note", " (2026)粤01民初123号保全裁定\n第二行 "},
                       {"remindDaysBefore", {1, 30, 7, 7, 0}}});
  ASSERT_EQ(r.status, 201) << r.body;
  json t = r.data();
  EXPECT_EQ(t["matterId"], id);
  EXPECT_EQ(t["kind"], "deadline");
  EXPECT_EQ(t["origin"], "manual");
  EXPECT_EQ(t["title"], "【保全】冻结");
  EXPECT_EQ(t["dueAt"], "2026-09-30");
  EXPECT_EQ(t["note"], "(2026)粤01民初123号保全裁定\n第二行");
  EXPECT_EQ(t["status"], "pending");
  EXPECT_EQ(t["reminderOffsets"], json({30, 7, 1, 0}));
  EXPECT_EQ(t["suspended"], false);
  EXPECT_EQ(t["holidayFallback"], false);

  // A checklist item needs no date; no reminders read as null, a blank note is left out.
  Reply plain = main_call(s, a, "POST", "/matters/" + id + "/tasks",
                          {{"kind", "checklist"}, {"title", "整理证据目录"}, {"note", "  "}, {"remindDaysBefore", json::array()}});
  ASSERT_EQ(plain.status, 201) << plain.body;
  EXPECT_TRUE(plain.data()["dueAt"].is_null());
  EXPECT_TRUE(plain.data()["reminderOffsets"].is_null());
  EXPECT_FALSE(plain.data().contains("note"));

  Reply pending = main_call(s, a, "GET", "/tasks?status=pending");
  EXPECT_EQ(strings_of(pending.data()["records"], "title"), (std::vector<std::string>{"【保全】冻结", "整理证据目录"}));
}

class MatterTaskValidation : public ::testing::TestWithParam<BadRequest> {};

TEST_P(MatterTaskValidation, NamesTheKeyAndCreatesNothing) {
  Stand s;
  Account a = s.account("tv@example.cn");
  std::string id = make_matter(s, a, "案件");
  Reply r = main_call(s, a, "POST", "/matters/" + id + "/tasks", GetParam().body);
  ASSERT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  EXPECT_EQ(main_call(s, a, "GET", "/tasks").data()["total"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Main, MatterTaskValidation,
    ::testing::Values(
        BadRequest{"DeadlineWithoutDate", {{"kind", "deadline"}, {"title", "上诉期"}}, "dueAt"},
        BadRequest{"UnknownKind", {{"kind", "todo"}, {"title", "t"}}, "kind"},
        BadRequest{"NoKind", {{"title", "t"}}, "kind"},
        BadRequest{"BlankTitle", {{"kind", "checklist"}, {"title", "  "}}, "title"},
        BadRequest{"NotADate", {{"kind", "deadline"}, {"title", "t"}, {"dueAt", "2026-02-30"}}, "dueAt"},
        BadRequest{"OffsetsAsText", {{"kind", "checklist"}, {"title", "t"}, {"remindDaysBefore", "3,1"}}, "remindDaysBefore"},
        BadRequest{"NegativeOffset", {{"kind", "checklist"}, {"title", "t"}, {"remindDaysBefore", {3, -1}}}, "remindDaysBefore.1"},
        BadRequest{"FractionalOffset", {{"kind", "checklist"}, {"title", "t"}, {"remindDaysBefore", {2.5}}}, "remindDaysBefore.0"},
        BadRequest{"NoteOf2001", {{"kind", "checklist"}, {"title", "t"}, {"note", std::string(2001, 'x')}}, "note"}));

TEST(MatterTasks, UnknownOrDeletedMatterIsNotFound) {
  Stand s;
  Account a = s.account("tn@example.cn");
  std::string id = make_matter(s, a, "案件");
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + id).status, 204);
  for (const std::string& matter : {id, std::string("no-such-matter")}) {
    Reply r = main_call(s, a, "POST", "/matters/" + matter + "/tasks", {{"kind", "checklist"}, {"title", "t"}});
    EXPECT_EQ(r.status, 404) << r.body;
  }
  EXPECT_EQ(main_call(s, a, "GET", "/tasks").data()["total"], 0);
}

TEST(MatterTasks, AMattersListHoldsItsOwnLiveTasksByDueDateInPages) {
  Stand s;
  Account a = s.account("tl@example.cn");
  std::string id = make_matter(s, a, "本案");
  std::string other = make_matter(s, a, "他案");
  auto add = [&](const std::string& matter, const std::string& title, const json& due) {
    json body = {{"kind", due.is_null() ? "checklist" : "deadline"}, {"title", title}};
    if (!due.is_null()) body["dueAt"] = due;
    ASSERT_EQ(main_call(s, a, "POST", "/matters/" + matter + "/tasks", body).status, 201);
  };
  add(id, "整理证据", nullptr);
  add(id, "举证期限", "2026-10-08");
  add(other, "他案期限", "2026-01-01");
  add(id, "答辩期限", "2026-09-20");

  Reply all = main_call(s, a, "GET", "/matters/" + id + "/tasks?current=1&pageSize=100");
  ASSERT_EQ(all.status, 200) << all.body;
  EXPECT_EQ(all.data()["total"], 3);
  EXPECT_EQ(strings_of(all.data()["records"], "title"), (std::vector<std::string>{"答辩期限", "举证期限", "整理证据"}));
  json records = all.data()["records"];
  for (const auto& t : records) EXPECT_EQ(t["matterId"], id);

  Reply second = main_call(s, a, "GET", "/matters/" + id + "/tasks?current=2&pageSize=2");
  EXPECT_EQ(second.data()["total"], 3);
  EXPECT_EQ(strings_of(second.data()["records"], "title"), (std::vector<std::string>{"整理证据"}));
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + id + "/tasks?pageSize=101").status, 400);

  // Deleting the other matter takes its tasks along and leaves these.
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + other).status, 204);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + id + "/tasks").data()["total"], 3);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + other + "/tasks").status, 404);
}

TEST(MatterEvents, EventsAndRemindersOfALiveMatterAreEmptyPages) {
  Stand s;
  Account a = s.account("ev@example.cn");
  std::string id = make_matter(s, a, "案件");
  for (const char* list : {"/events", "/reminders"}) {
    Reply r = main_call(s, a, "GET", "/matters/" + id + list + "?current=1&pageSize=100");
    ASSERT_EQ(r.status, 200) << list << r.body;
    EXPECT_EQ(r.data(), json({{"records", json::array()}, {"total", 0}})) << list;
    EXPECT_EQ(main_call(s, a, "GET", "/matters/" + id + list + "?current=0").status, 400) << list;
    EXPECT_EQ(main_call(s, a, "GET", std::string("/matters/no-such-matter") + list).status, 404) << list;
  }
}

TEST(MatterSearch, FindsChangedCaseNumbersAndCourtsUntilDeleted) {
  Stand s;
  Account a = s.account("ms@example.cn");
  std::string id = make_matter(s, a, "甲诉乙合同纠纷");
  auto found = [&](const std::string& q) {
    return strings_of(main_call(s, a, "GET", "/search?q=" + percent_encode(q)).data()["groups"]["matter"], "id");
  };
  EXPECT_TRUE(found("京0105民初").empty());
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + id, {{"caseNo", "（2024）京0105民初12345号"}, {"court", "北京市朝阳区人民法院"}}).status, 200);
  EXPECT_EQ(found("京0105民初"), (std::vector<std::string>{id}));
  EXPECT_EQ(found("朝阳区人民法院"), (std::vector<std::string>{id}));
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + id).status, 204);
  EXPECT_TRUE(found("京0105民初").empty());
}

struct MatterRoute {
  const char* method;
  const char* path;  // {id} stands for the other tenant's matter
  json body;         // "ids": {ids: [that matter]}
};
void PrintTo(const MatterRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class MatterTenancy : public ::testing::TestWithParam<MatterRoute> {};

TEST_P(MatterTenancy, AnotherTenantsMatterIsNotFoundAndStaysAsItWas) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("stranger@example.cn");
  std::string id = make_matter(s, a, "甲的案件");
  std::string path = GetParam().path;
  if (auto at = path.find("{id}"); at != std::string::npos) path.replace(at, 4, id);
  json body = GetParam().body == "ids" ? json{{"ids", {id}}} : GetParam().body;

  Reply own_tenant = s.call(GetParam().method, tenant_path(b.personal_tenant, path), body, b.token);
  EXPECT_EQ(own_tenant.status, 404) << own_tenant.body;
  EXPECT_EQ(own_tenant.data()["code"], "NOT_FOUND");
  EXPECT_EQ(own_tenant.body.find("甲的案件"), std::string::npos);

  Reply foreign = s.call(GetParam().method, tenant_path(a.personal_tenant, path), body, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  EXPECT_EQ(s.call(GetParam().method, tenant_path(a.personal_tenant, path), body).status, 401);

  json m = matter_of(s, a, id);
  EXPECT_EQ(m["title"], "甲的案件");
  EXPECT_EQ(m["version"], 1);
  EXPECT_EQ(main_call(s, a, "GET", "/tasks").data()["total"], 0);
}

INSTANTIATE_TEST_SUITE_P(Main, MatterTenancy,
                         ::testing::Values(MatterRoute{"GET", "/matters/{id}", nullptr},
                                           MatterRoute{"PATCH", "/matters/{id}", {{"title", "乙改的"}}},
                                           MatterRoute{"DELETE", "/matters/{id}", nullptr},
                                           MatterRoute{"GET", "/matters/{id}/plan", nullptr},
                                           MatterRoute{"POST", "/matters/{id}/tasks", {{"kind", "checklist"}, {"title", "t"}}},
                                           MatterRoute{"GET", "/matters/{id}/tasks", nullptr},
                                           MatterRoute{"GET", "/matters/{id}/events", nullptr},
                                           MatterRoute{"GET", "/matters/{id}/reminders", nullptr},
                                           MatterRoute{"POST", "/matters/batch-delete", "ids"}));

}  // namespace
}  // namespace vemo::cloud::testing
