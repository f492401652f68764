// The main service over HTTP: matters, tasks, notifications and what another tenant or user may see.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "harness.h"
#include "main_calls.h"
#include "iam/tenants.h"
#include "main/account/notifications.h"
#include "main/tasks/tasks.h"

namespace vemo::cloud::testing {
namespace {

json notify(Stand& s, const std::string& tenant, const Account& to, const std::string& title) {
  return main::add_notification(s.ctx(), tenant, to.id, {"system", title, std::nullopt, std::nullopt, std::nullopt});
}

TEST(Matters, CreateAnswersTheActiveMatterWithItsKeys) {
  Stand s;
  Account a = s.account("m@example.cn");
  Reply r = main_call(s, a, "POST", "/matters",
                      {{"title", "  张三诉李四买卖合同纠纷 "},
                       {"caseType", "arbitration"},
                       {"role", "defendant"},
                       {"causeCode", "MS-0101"},
                       {"smallClaims", true},
                       {"foreignRelated", false}});
  ASSERT_EQ(r.status, 201) << r.body;
  json m = r.data()["matter"];
  EXPECT_EQ(m["title"], "张三诉李四买卖合同纠纷");
  EXPECT_EQ(m["caseType"], "arbitration");
  EXPECT_EQ(m["role"], "defendant");
  EXPECT_EQ(m["causeCode"], "MS-0101");
  EXPECT_EQ(m["smallClaims"], true);
  EXPECT_EQ(m["foreignRelated"], false);
  EXPECT_EQ(m["status"], "active");
  EXPECT_EQ(m["version"], 1);
  EXPECT_FALSE(m.value("id", "").empty());

  // Only the title is required; the flags default to false and the cause to null.
  Reply bare = main_call(s, a, "POST", "/matters", {{"title", std::string(200, 'x')}});
  ASSERT_EQ(bare.status, 201) << bare.body;
  EXPECT_EQ(bare.data()["matter"]["smallClaims"], false);
  EXPECT_EQ(bare.data()["matter"]["foreignRelated"], false);
  EXPECT_TRUE(bare.data()["matter"]["causeCode"].is_null());

  Reply list = main_call(s, a, "GET", "/matters");
  ASSERT_EQ(list.status, 200) << list.body;
  EXPECT_EQ(list.data()["total"], 2);
  EXPECT_EQ(list.data()["records"][1]["id"], m["id"]);
}

struct InvalidMatter {
  const char* name;
  json body;
  std::vector<std::string> fields;  // the keys named in details, in order
};
void PrintTo(const InvalidMatter& row, std::ostream* os) { *os << row.name; }

class MatterValidation : public ::testing::TestWithParam<InvalidMatter> {};

TEST_P(MatterValidation, NamesEveryKeyAtFaultAndStoresNothing) {
  Stand s;
  Account a = s.account("v@example.cn");
  Reply r = main_call(s, a, "POST", "/matters", GetParam().body);
  ASSERT_EQ(r.status, 400) << r.body;
  json d = r.data();
  EXPECT_EQ(d["code"], "VALIDATION_FAILED");
  EXPECT_EQ(strings_of(d["details"], "field"), GetParam().fields) << r.body;
  if (GetParam().fields.size() == 1) {
    EXPECT_EQ(d["field"], GetParam().fields[0]);
  }
  EXPECT_EQ(main_call(s, a, "GET", "/matters").data()["total"], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Main, MatterValidation,
    ::testing::Values(InvalidMatter{"NoTitle", json::object(), {"title"}},
                      InvalidMatter{"BlankTitle", {{"title", " \t "}}, {"title"}},
                      InvalidMatter{"TitleOf201", {{"title", std::string(201, 'x')}}, {"title"}},
                      InvalidMatter{"TitleOf201Chinese", {{"title", [] {
                                                             std::string t;
                                                             for (int i = 0; i < 201; ++i) t += "案";
                                                             return t;
                                                           }()}},
                                    {"title"}},
                      InvalidMatter{"TitleNotText", {{"title", 42}}, {"title"}},
                      InvalidMatter{"ControlCharacterInTitle", {{"title", "合同\x01纠纷"}}, {"title"}},
                      InvalidMatter{"UnknownCaseType", {{"title", "t"}, {"caseType", "family"}}, {"caseType"}},
                      InvalidMatter{"UnknownRole", {{"title", "t"}, {"role", "thirdParty"}}, {"role"}},
                      InvalidMatter{"FlagAsText", {{"title", "t"}, {"smallClaims", "true"}}, {"smallClaims"}},
                      InvalidMatter{"EveryProblemAtOnce",
                                    {{"caseType", "family"}, {"role", 1}, {"foreignRelated", 0}},
                                    {"title", "caseType", "role", "foreignRelated"}}));

TEST(Matters, PagedNewestUpdateFirst) {
  Stand s;
  Account a = s.account("p@example.cn");
  std::vector<std::string> ids;
  for (const char* title : {"甲", "乙", "丙"}) {
    ids.push_back(make_matter(s, a, title));
    s.ctx().clock.advance_ms(1000);
  }
  // Touching the oldest one brings it to the top.
  s.ctx().records->update(a.personal_tenant, "matter", ids[0], {{"court", "北京市朝阳区人民法院"}});

  Reply first = main_call(s, a, "GET", "/matters?current=1&pageSize=2");
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(first.data()["total"], 3);
  EXPECT_EQ(strings_of(first.data()["records"], "title"), (std::vector<std::string>{"甲", "丙"}));
  Reply second = main_call(s, a, "GET", "/matters?current=2&pageSize=2");
  EXPECT_EQ(strings_of(second.data()["records"], "title"), (std::vector<std::string>{"乙"}));

  // A deleted matter leaves the list and the count.
  s.ctx().records->remove(a.personal_tenant, "matter", ids[2]);
  Reply after = main_call(s, a, "GET", "/matters");
  EXPECT_EQ(after.data()["total"], 2);
  EXPECT_EQ(strings_of(after.data()["records"], "title"), (std::vector<std::string>{"甲", "乙"}));

  Reply bad = main_call(s, a, "GET", "/matters?pageSize=101");
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.data()["field"], "pageSize");
}

struct TaskQuery {
  const char* name;
  const char* query;
  std::vector<std::string> titles;
};
void PrintTo(const TaskQuery& row, std::ostream* os) { *os << row.name; }

class TaskList : public ::testing::TestWithParam<TaskQuery> {};

TEST_P(TaskList, FiltersAndOrdersByDueDate) {
  Stand s;
  Account a = s.account("t@example.cn");
  std::string matter = make_matter(s, a, "案");
  struct Seed {
    const char* title;
    const char* status;
    std::optional<std::string> due;
  };
  for (const Seed& t : {Seed{"无期限", "pending", std::nullopt}, Seed{"七月", "pending", "2026-07-20"},
                        Seed{"六月", "pending", "2026-06-30"}, Seed{"已办", "done", "2026-07-01"},
                        Seed{"八月", "pending", "2026-08-01"}}) {
    main::NewTask task;
    task.matter_id = matter;
    task.status = t.status;
    task.due_at = t.due;
    task.data = {{"kind", "deadline"}, {"title", t.title}};
    main::add_task(s.ctx(), a.personal_tenant, task);
  }
  Reply r = main_call(s, a, "GET", std::string("/tasks") + GetParam().query);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(strings_of(r.data()["records"], "title"), GetParam().titles);
  json records = r.data()["records"];
  for (const auto& task : records) EXPECT_EQ(task["matterId"], matter);
}

INSTANTIATE_TEST_SUITE_P(
    Main, TaskList,
    ::testing::Values(TaskQuery{"All", "", {"六月", "已办", "七月", "八月", "无期限"}},
                      TaskQuery{"Pending", "?status=pending", {"六月", "七月", "八月", "无期限"}},
                      TaskQuery{"Done", "?status=done", {"已办"}},
                      TaskQuery{"InclusiveRange", "?from=2026-07-01&to=2026-07-20", {"已办", "七月"}},
                      TaskQuery{"FromOnly", "?from=2026-07-02&status=pending", {"七月", "八月"}},
                      TaskQuery{"ToOnly", "?to=2026-06-30", {"六月"}},
                      TaskQuery{"SecondPage", "?current=2&pageSize=2", {"七月", "八月"}},
                      TaskQuery{"NoneInRange", "?from=2027-01-01", {}}));

TEST(Tasks, EmptyUntilTasksExistAndMalformedFiltersRefused) {
  Stand s;
  Account a = s.account("te@example.cn");
  Reply r = main_call(s, a, "GET", "/tasks?status=pending");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.data(), json({{"records", json::array()}, {"total", 0}}));
  for (const char* q : {"?from=2026-02-30", "?to=2026/07/01", "?status=later", "?from="}) {
    Reply bad = main_call(s, a, "GET", std::string("/tasks") + q);
    EXPECT_EQ(bad.status, 400) << q;
    EXPECT_EQ(bad.data()["code"], "VALIDATION_FAILED") << q;
  }
}

TEST(Notifications, NewestFirstWithEveryUnreadCounted) {
  Stand s;
  Account a = s.account("n@example.cn");
  for (int i = 1; i <= 3; ++i) {
    notify(s, a.personal_tenant, a, "通知" + std::to_string(i));
    s.ctx().clock.advance_ms(1000);
  }
  json reminder = main::add_notification(s.ctx(), a.personal_tenant, a.id,
                                         {"reminder", "提醒：举证期限", "还有 3 天", "matter", "m-1"});
  Reply r = main_call(s, a, "GET", "/notifications?pageSize=2");
  ASSERT_EQ(r.status, 200) << r.body;
  json d = r.data();
  EXPECT_EQ(d["unread"], 4);
  EXPECT_EQ(d["total"], 4);
  EXPECT_EQ(strings_of(d["records"], "title"), (std::vector<std::string>{"提醒：举证期限", "通知3"}));
  json first = d["records"][0];
  EXPECT_EQ(first["kind"], "reminder");
  EXPECT_EQ(first["body"], "还有 3 天");
  EXPECT_EQ(first["refType"], "matter");
  EXPECT_EQ(first["refId"], "m-1");
  EXPECT_TRUE(first["readAt"].is_null());
  EXPECT_EQ(first["createdAt"], reminder["createdAt"]);
}

TEST(Notifications, ReadOnceThenReadAllMarksOnlyTheRest) {
  Stand s;
  Account a = s.account("r@example.cn");
  std::string id = notify(s, a.personal_tenant, a, "一")["id"];
  notify(s, a.personal_tenant, a, "二");
  notify(s, a.personal_tenant, a, "三");

  EXPECT_EQ(main_call(s, a, "POST", "/notifications/" + id + "/read").status, 204);
  json listed = main_call(s, a, "GET", "/notifications").data();
  EXPECT_EQ(listed["unread"], 2);
  std::string read_at;
  for (const auto& n : listed["records"]) {
    if (n["id"] == id) read_at = n["readAt"].get<std::string>();
  }
  ASSERT_FALSE(read_at.empty());

  // Reading it again changes nothing, not even its time.
  s.ctx().clock.advance_ms(60000);
  EXPECT_EQ(main_call(s, a, "POST", "/notifications/" + id + "/read").status, 204);
  Reply all = main_call(s, a, "POST", "/notifications/read-all");
  ASSERT_EQ(all.status, 200) << all.body;
  EXPECT_EQ(all.data(), json({{"marked", 2}}));
  listed = main_call(s, a, "GET", "/notifications").data();
  EXPECT_EQ(listed["unread"], 0);
  for (const auto& n : listed["records"]) {
    EXPECT_FALSE(n["readAt"].is_null());
    if (n["id"] == id) {
      EXPECT_EQ(n["readAt"], read_at);
    }
  }
  EXPECT_EQ(main_call(s, a, "POST", "/notifications/read-all").data(), json({{"marked", 0}}));
}

TEST(Notifications, UnknownOrSomeoneElsesIsNotFound) {
  Stand s;
  Account owner = s.account("owner@example.cn");
  Account colleague = s.account("colleague@example.cn");
  std::string team = s.team(owner, "律所");
  iam::add_member(s.ctx(), team, colleague.id, "member");
  std::string owners = notify(s, team, owner, "所有者的")["id"];
  std::string personal = notify(s, owner.personal_tenant, owner, "个人空间的")["id"];
  notify(s, team, colleague, "同事的");

  auto read = [&](const Account& who, const std::string& tenant, const std::string& id) {
    return s.call("POST", tenant_path(tenant, "/notifications/" + id + "/read"), nullptr, who.token);
  };
  for (const auto& [who, tenant, id] : {std::tuple{colleague, team, owners}, std::tuple{owner, team, personal},
                                        std::tuple{owner, team, std::string("no-such-id")}}) {
    Reply r = read(who, tenant, id);
    EXPECT_EQ(r.status, 404) << r.body;
    EXPECT_EQ(r.data()["code"], "NOT_FOUND");
  }
  // The colleague sees and marks only their own.
  json theirs = s.call("GET", tenant_path(team, "/notifications"), nullptr, colleague.token).data();
  EXPECT_EQ(strings_of(theirs["records"], "title"), (std::vector<std::string>{"同事的"}));
  EXPECT_EQ(theirs["unread"], 1);
  EXPECT_EQ(s.call("POST", tenant_path(team, "/notifications/read-all"), nullptr, colleague.token).data()["marked"], 1);
  json mine = s.call("GET", tenant_path(team, "/notifications"), nullptr, owner.token).data();
  EXPECT_EQ(mine["unread"], 1);
  EXPECT_TRUE(mine["records"][0]["readAt"].is_null());
}

struct TenantRoute {
  const char* method;
  const char* path;
};
void PrintTo(const TenantRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class TenantIsolation : public ::testing::TestWithParam<TenantRoute> {};

TEST_P(TenantIsolation, NonMemberIsForbiddenAndTheirOwnTenantShowsNothing) {
  Stand s;
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  make_matter(s, a, "合同纠纷");
  main::NewTask task;
  task.data = {{"title", "合同期限"}};
  main::add_task(s.ctx(), a.personal_tenant, task);
  std::string note = notify(s, a.personal_tenant, a, "合同提醒")["id"];
  std::string path = std::string(GetParam().path);
  if (auto at = path.find("{id}"); at != std::string::npos) path.replace(at, 4, note);

  Reply foreign = s.call(GetParam().method, tenant_path(a.personal_tenant, path), nullptr, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;
  EXPECT_EQ(foreign.data()["code"], "FORBIDDEN");
  EXPECT_EQ(foreign.data()["message"], "没有权限执行此操作");

  Reply own = s.call(GetParam().method, tenant_path(b.personal_tenant, path), nullptr, b.token);
  EXPECT_EQ(own.body.find("合同"), std::string::npos) << own.body;
  EXPECT_EQ(own.body.find(note), std::string::npos) << own.body;

  Reply anonymous = s.call(GetParam().method, tenant_path(a.personal_tenant, path));
  EXPECT_EQ(anonymous.status, 401);
  // A's own view is untouched by B's calls.
  json hers = main_call(s, a, "GET", "/notifications").data();
  EXPECT_EQ(hers["unread"], 1);
}

INSTANTIATE_TEST_SUITE_P(Main, TenantIsolation,
                         ::testing::Values(TenantRoute{"GET", "/matters"}, TenantRoute{"GET", "/tasks"},
                                           TenantRoute{"GET", "/search?q=%E5%90%88%E5%90%8C"},
                                           TenantRoute{"GET", "/notifications"},
                                           TenantRoute{"POST", "/notifications/read-all"},
                                           TenantRoute{"POST", "/notifications/{id}/read"},
                                           TenantRoute{"POST", "/practice/case-meta"},
                                           TenantRoute{"GET", "/matters/{id}/intake-drafts"},
                                           TenantRoute{"GET", "/matters/{id}/execution/summary"}));

}  // namespace
}  // namespace vemo::cloud::testing
