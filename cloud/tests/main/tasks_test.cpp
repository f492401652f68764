// A matter's tasks and reminders over HTTP: status changes, manual edits that replace, what rule tasks
// refuse, reminders at 09:00 China time that become one notification each when due (on the tick and before
// a notification list), explanations, and the tenant-wide list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "iam/tenants.h"
#include "main_calls.h"
#include "services.h"

namespace vemo::cloud::testing {
namespace {

const char* kMarch2 = "2026-03-02T00:00:00Z";  // 08:00 in China

json records_of(Stand& s, const Account& a, const std::string& path) {
  Reply r = main_call(s, a, "GET", path + (path.find('?') == std::string::npos ? "?" : "&") + "pageSize=100");
  EXPECT_EQ(r.status, 200) << r.body;
  return r.data()["records"];
}

// A plaintiff's matter with a judgment served on 2 March 2026: its appeal deadline falls on 17 March and
// reminds on the 10th, 14th and 16th.
struct Judged {
  std::string matter;
  std::string task;
};
Judged judged(Stand& s, const Account& a, const std::string& title = "张三诉李四借贷纠纷") {
  std::string m = make_matter(s, a, title);
  set_now(s, kMarch2);
  Reply r = main_call(s, a, "POST", "/matters/" + m + "/events",
                      {{"type", "first_judgment_served"}, {"occurredAt", "2026-03-02"}, {"requestId", new_uuid()}});
  if (r.status != 201) throw std::runtime_error(r.body);
  return {m, records_of(s, a, "/matters/" + m + "/tasks")[0]["id"]};
}

std::vector<std::string> statuses(const json& reminders) {
  std::vector<std::string> out;
  for (const auto& r : reminders) out.push_back(r["status"].get<std::string>());
  return out;
}

json reminder_notifications(Stand& s, const Account& a, const std::string& tenant) {
  Reply r = s.call("GET", tenant_path(tenant, "/notifications"), nullptr, a.token);
  EXPECT_EQ(r.status, 200) << r.body;
  const json listed = r.data();
  json out = json::array();
  for (const auto& n : listed["records"]) {
    if (n["kind"] == "reminder") out.push_back(n);
  }
  return out;
}

TEST(TaskStatus, ChangesKeepRemindersInLineAndACancelledTaskRefuses) {
  Stand s;
  Account a = s.account("st@example.cn");
  Judged j = judged(s, a);
  std::string path = "/matters/" + j.matter + "/tasks/" + j.task;

  Reply done = main_call(s, a, "PATCH", path, {{"status", "done"}});
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(done.data()["status"], "done");
  EXPECT_EQ(done.data()["version"], 2);
  EXPECT_EQ(records_of(s, a, "/matters/" + j.matter + "/reminders"), json::array());

  Reply again = main_call(s, a, "PATCH", path, {{"status", "pending"}});
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(statuses(records_of(s, a, "/matters/" + j.matter + "/reminders")),
            (std::vector<std::string>{"pending", "pending", "pending"}));
  EXPECT_EQ(main_call(s, a, "PATCH", path, {{"status", "dismissed"}}).data()["status"], "dismissed");

  Reply wrong = main_call(s, a, "PATCH", path, {{"status", "cancelled"}});
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.data()["field"], "status");

  ASSERT_EQ(main_call(s, a, "POST", "/matters/" + j.matter + "/events",
                      {{"type", "appeal_filed"}, {"occurredAt", "2026-03-05"}})
                .status,
            201);
  Reply refused = main_call(s, a, "PATCH", path, {{"status", "pending"}});
  EXPECT_EQ(refused.status, 409) << refused.body;
  EXPECT_EQ(refused.data()["code"], "TASK_CANCELLED");
  EXPECT_EQ(main_call(s, a, "PATCH", "/matters/" + j.matter + "/tasks/" + new_uuid(), {{"status", "done"}}).status, 404);
}

TEST(ManualTasks, AnEditReplacesTheKeysAndDeletionRemovesTheTask) {
  Stand s;
  Account a = s.account("man@example.cn");
  std::string m = make_matter(s, a, "手动任务");
  set_now(s, kMarch2);
  Reply made = main_call(s, a, "POST", "/matters/" + m + "/tasks",
                         {{"kind", "deadline"}, {"title", "提交补充证据"}, {"dueAt", "2026-03-20"}, {"note", "原件"},
                          {"remindDaysBefore", {1, 3}}});
  ASSERT_EQ(made.status, 201) << made.body;
  std::string id = made.data()["id"];
  EXPECT_EQ(made.data()["reminderOffsets"], json({3, 1}));
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/reminders")[0]["fireAt"], "2026-03-17T09:00:00+08:00");

  Reply edited = main_call(s, a, "PATCH", "/matters/" + m + "/tasks/" + id + "/manual",
                           {{"kind", "checklist"}, {"title", "  整理证据目录 "}});
  ASSERT_EQ(edited.status, 200) << edited.body;
  json t = edited.data();
  EXPECT_EQ(t["title"], "整理证据目录");
  EXPECT_EQ(t["kind"], "checklist");
  EXPECT_TRUE(t["dueAt"].is_null());
  EXPECT_FALSE(t.contains("note"));
  EXPECT_TRUE(t["reminderOffsets"].is_null());
  EXPECT_EQ(t["origin"], "manual");
  EXPECT_EQ(t["status"], "pending");
  EXPECT_EQ(t["version"], 2);
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/reminders"), json::array());

  Reply invalid = main_call(s, a, "PATCH", "/matters/" + m + "/tasks/" + id + "/manual", {{"kind", "deadline"}, {"title", "x"}});
  EXPECT_EQ(invalid.status, 400);
  EXPECT_EQ(invalid.data()["field"], "dueAt");

  EXPECT_EQ(main_call(s, a, "DELETE", "/matters/" + m + "/tasks/" + id).status, 204);
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/tasks"), json::array());
  EXPECT_EQ(main_call(s, a, "DELETE", "/matters/" + m + "/tasks/" + id).status, 404);
  EXPECT_EQ(main_call(s, a, "PATCH", "/matters/" + m + "/tasks/" + id + "/manual", {{"kind", "checklist"}, {"title", "x"}}).status,
            404);
}

TEST(RuleTasks, RefuseManualEditAndDeletion) {
  Stand s;
  Account a = s.account("rule@example.cn");
  Judged j = judged(s, a);
  for (const auto& [method, suffix, body] :
       std::vector<std::tuple<std::string, std::string, json>>{
           {"PATCH", "/manual", {{"kind", "deadline"}, {"title", "改期"}, {"dueAt", "2026-04-01"}}}, {"DELETE", "", nullptr}}) {
    Reply r = main_call(s, a, method, "/matters/" + j.matter + "/tasks/" + j.task + suffix, body);
    EXPECT_EQ(r.status, 409) << method;
    EXPECT_EQ(r.data()["message"], "规则推导的期限不能手动修改");
  }
  json t = records_of(s, a, "/matters/" + j.matter + "/tasks")[0];
  EXPECT_EQ(t["dueAt"], "2026-03-17");
  EXPECT_EQ(t["version"], 1);
}

TEST(Reminders, EachDueReminderBecomesOneNotification) {
  Stand s;
  Account a = s.account("rem@example.cn");
  Judged j = judged(s, a);

  set_now(s, "2026-03-10T00:59:59Z");  // 08:59:59 in China: not yet
  EXPECT_EQ(reminder_notifications(s, a, a.personal_tenant), json::array());

  set_now(s, "2026-03-10T01:00:00Z");
  json first = reminder_notifications(s, a, a.personal_tenant);
  ASSERT_EQ(first.size(), 1u) << first.dump();
  EXPECT_EQ(first[0]["title"], "提醒：张三诉李四借贷纠纷 · 一审判决上诉期届满");
  EXPECT_EQ(first[0]["body"], "到期日：2026-03-17（提醒于 7 天前）");
  EXPECT_EQ(first[0]["refType"], "task");
  EXPECT_EQ(first[0]["refId"], j.task);
  EXPECT_EQ(reminder_notifications(s, a, a.personal_tenant).size(), 1u);  // listing again sends nothing twice
  EXPECT_EQ(statuses(records_of(s, a, "/matters/" + j.matter + "/reminders")),
            (std::vector<std::string>{"sent", "pending", "pending"}));

  set_now(s, "2026-03-16T02:00:00Z");
  json all = reminder_notifications(s, a, a.personal_tenant);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["body"], "到期日：2026-03-17（提醒于 1 天前）");  // newest first
  EXPECT_EQ(all[1]["body"], "到期日：2026-03-17（提醒于 3 天前）");
}

TEST(Reminders, TheTickSendsWithoutAListAndSettledTasksStayQuiet) {
  Stand s;
  Account a = s.account("tick@example.cn");
  Judged j = judged(s, a);
  Judged settled = judged(s, a, "已办结");
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + settled.matter + "/tasks/" + settled.task, {{"status", "done"}}).status, 200);

  set_now(s, "2026-03-14T03:00:00Z");
  s.server().run_on_main([&] {
    for (const auto& work : compose_services().periodic) work(s.ctx());
  });
  EXPECT_EQ(statuses(records_of(s, a, "/matters/" + j.matter + "/reminders")),
            (std::vector<std::string>{"sent", "sent", "pending"}));
  EXPECT_EQ(records_of(s, a, "/matters/" + settled.matter + "/reminders"), json::array());
  EXPECT_EQ(reminder_notifications(s, a, a.personal_tenant).size(), 2u);
}

TEST(Reminders, EveryMemberOfATeamIsReminded) {
  Stand s;
  Account owner = s.account("lead@example.cn");
  Account member = s.account("assoc@example.cn");
  std::string team = s.team(owner, "示范律所");
  s.server().run_on_main([&] { iam::add_member(s.ctx(), team, member.id, "member"); });
  Reply m = s.call("POST", tenant_path(team, "/matters"), {{"title", "团队案件"}, {"caseType", "civil"}, {"role", "plaintiff"}},
                   owner.token);
  ASSERT_EQ(m.status, 201);
  std::string matter = m.data()["matter"]["id"];
  set_now(s, kMarch2);
  ASSERT_EQ(s.call("POST", tenant_path(team, "/matters/" + matter + "/events"),
                   {{"type", "first_judgment_served"}, {"occurredAt", "2026-03-02"}}, owner.token)
                .status,
            201);
  set_now(s, "2026-03-10T01:00:00Z");
  EXPECT_EQ(reminder_notifications(s, owner, team).size(), 1u);
  EXPECT_EQ(reminder_notifications(s, member, team).size(), 1u);
  EXPECT_EQ(reminder_notifications(s, owner, owner.personal_tenant), json::array());
}

TEST(Reminders, ADeletedMattersTasksStayQuiet) {
  Stand s;
  Account a = s.account("del@example.cn");
  Judged j = judged(s, a);
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + j.matter).status, 204);
  set_now(s, "2026-03-16T02:00:00Z");
  EXPECT_EQ(reminder_notifications(s, a, a.personal_tenant), json::array());
}


TEST(TaskExplanation, TellsTheDerivationInChinese) {
  Stand s;
  Account a = s.account("why@example.cn");
  Judged j = judged(s, a);
  Reply r = main_call(s, a, "POST", "/matters/" + j.matter + "/tasks/" + j.task + "/explanation");
  ASSERT_EQ(r.status, 200) << r.body;
  std::string text = r.data()["explanation"];
  EXPECT_NE(text.find("「一审判决上诉期届满」从「一审判决书送达」（2026年3月2日）的次日起算"), std::string::npos) << text;
  EXPECT_NE(text.find("依据《中华人民共和国民事诉讼法》第一百七十一条第一款"), std::string::npos) << text;
  EXPECT_FALSE(has_latin_word(text)) << text;

  Reply manual = main_call(s, a, "POST", "/matters/" + j.matter + "/tasks", {{"kind", "checklist"}, {"title", "Call the LPR desk"}});
  ASSERT_EQ(manual.status, 201);
  Reply plain = main_call(s, a, "POST", "/matters/" + j.matter + "/tasks/" + manual.data()["id"].get<std::string>() + "/explanation");
  ASSERT_EQ(plain.status, 200);
  EXPECT_EQ(plain.data()["explanation"], "这是手动添加的任务，没有规则推导过程。没有设定期限。当前状态：待办理。没有设置提醒。");
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + j.matter + "/tasks/" + new_uuid() + "/explanation").status, 404);
}

TEST(TenantTasks, ListRuleAndManualTasksByDueDateAndFilters) {
  Stand s;
  Account a = s.account("all@example.cn");
  Judged j = judged(s, a);
  ASSERT_EQ(main_call(s, a, "POST", "/matters/" + j.matter + "/tasks",
                      {{"kind", "deadline"}, {"title", "提交代理词"}, {"dueAt", "2026-03-12"}})
                .status,
            201);
  json all = records_of(s, a, "/tasks");
  EXPECT_EQ(strings_of(all, "title"), (std::vector<std::string>{"提交代理词", "一审判决上诉期届满"}));
  EXPECT_EQ(strings_of(records_of(s, a, "/tasks?from=2026-03-13"), "title"), (std::vector<std::string>{"一审判决上诉期届满"}));
  EXPECT_EQ(strings_of(records_of(s, a, "/tasks?to=2026-03-12&status=pending"), "title"),
            (std::vector<std::string>{"提交代理词"}));
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + j.matter + "/tasks/" + j.task, {{"status", "done"}}).status, 200);
  EXPECT_EQ(strings_of(records_of(s, a, "/tasks?status=done"), "title"), (std::vector<std::string>{"一审判决上诉期届满"}));
}

}  // namespace
}  // namespace vemo::cloud::testing
