// The workbench's feeds over HTTP: work records across cases and workspaces, the daily report of a China
// date, the figures of a period, and another tenant seeing none of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file_calls.h"
#include "core/records.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

std::string add(Stand& s, const Account& a, const std::string& path, const json& body) {
  Reply r = main_call(s, a, "POST", path, body);
  EXPECT_EQ(r.status, 201) << path << " " << r.body;
  return r.data().value("id", "");
}

json record(const std::string& kind, const std::string& date, const std::string& description, const json& value) {
  json out = {{"kind", kind}, {"occurredAt", date}, {"description", description}};
  out[kind == "work_log" ? "minutes" : "amount"] = value;
  return out;
}

json task(const std::string& title, const std::string& due, const json& more = json::object()) {
  json out = {{"kind", "deadline"}, {"title", title}, {"dueAt", due}};
  out.update(more);
  return out;
}

// A document as the documents service files one.
void add_document(Stand& s, const Account& a, const std::string& matter, const std::string& title,
                  const std::string& status) {
  s.ctx().records->create(a.personal_tenant, "document", "matter:" + matter,
                          {{"title", title}, {"status", status}, {"containerType", "matter"}, {"containerId", matter}});
}

TEST(TenantRecords, NewestOccurrenceFirstAcrossCasesAndWorkspacesOfLiveContainersOnly) {
  Stand s;
  Account a = s.account("feed@example.cn");
  std::string m = make_matter(s, a, "案件");
  std::string w = make_workspace(s, a, "来访");
  std::string gone = make_workspace(s, a, "删掉的");
  add(s, a, "/matters/" + m + "/records", record("work_log", "2026-03-03", "阅卷", 90));
  add(s, a, "/workspaces/" + w + "/records", record("fee", "2026-03-05", "咨询费", 5000));
  add(s, a, "/matters/" + m + "/records", record("expense", "2026-03-04", "复印费", 12.5));
  add(s, a, "/workspaces/" + gone + "/records", record("work_log", "2026-03-06", "不应出现", 10));
  ASSERT_EQ(main_call(s, a, "DELETE", "/workspaces/" + gone).status, 204);

  Reply r = main_call(s, a, "GET", "/records?current=1&pageSize=6");
  ASSERT_EQ(r.status, 200) << r.body;
  json feed = r.data();
  EXPECT_EQ(feed["total"], 3);
  EXPECT_EQ(strings_of(feed["records"], "description"), (std::vector<std::string>{"咨询费", "复印费", "阅卷"}));
  EXPECT_EQ(feed["records"][0]["containerType"], "workspace");
  EXPECT_EQ(feed["records"][0]["containerId"], w);
  EXPECT_EQ(feed["records"][0]["amount"], 5000);
  EXPECT_EQ(feed["records"][1]["containerType"], "matter");
  EXPECT_EQ(feed["records"][1]["containerId"], m);
  EXPECT_EQ(strings_of(main_call(s, a, "GET", "/records?current=2&pageSize=2").data()["records"], "description"),
            (std::vector<std::string>{"阅卷"}));
}

TEST(DailyReport, SectionsOfTheChinaDateWithTheirItemsAndCounts) {
  Stand s;
  Account a = s.account("report@example.cn");
  set_now(s, "2026-03-04T17:30:00Z");  // 5 March, 01:30 in China
  std::string m = make_matter(s, a, "张三诉李四");
  std::string w = make_workspace(s, a, "来访");
  std::string deleted = make_matter(s, a, "已删除的案件");
  std::string base = "/matters/" + m + "/tasks";
  add(s, a, base, task("提交证据", "2026-03-05"));
  add(s, a, "/workspaces/" + w + "/tasks", task("回复来访人", "2026-03-05"));
  std::string settled = add(s, a, base, task("已办的", "2026-03-05"));
  ASSERT_EQ(main_call(s, a, "PATCH", base + "/" + settled, {{"status", "done"}}).status, 200);
  add(s, a, base, task("开庭", "2026-03-06", {{"remindDaysBefore", {1}}}));
  add(s, a, base, task("上诉期", "2026-03-01"));
  add(s, a, "/matters/" + deleted + "/tasks", task("删掉的期限", "2026-03-05"));
  ASSERT_EQ(main_call(s, a, "DELETE", "/matters/" + deleted).status, 204);
  std::string file = upload_file(s, a, "借条.txt", "text/plain", "借条 今借到张三人民币五千元");
  add(s, a, "/materials", {{"containerType", "matter"}, {"containerId", m}, {"fileId", file}});
  add_document(s, a, m, "起诉状", "reviewing");
  add_document(s, a, m, "证据清单", "draft");
  add_document(s, a, m, "代理词", "issued");

  Reply r = main_call(s, a, "GET", "/daily-report");
  ASSERT_EQ(r.status, 200) << r.body;
  json report = r.data();
  EXPECT_EQ(report["date"], "2026-03-05");
  EXPECT_EQ(report["title"], "2026-03-05 办案日报：今日 2 项到期");
  EXPECT_EQ(report["counts"], json({{"today", 2}, {"tomorrow", 1}, {"overdue", 1}, {"reminders", 1}, {"materials", 1},
                                    {"documents", 2}}));
  // The material's analysis may have finished meanwhile; its status code is whatever it is now.
  std::string text = report["text"];
  std::string material_line = text.substr(text.find("- 借条.txt（"));
  material_line = material_line.substr(0, material_line.find('\n') + 1);
  EXPECT_EQ(text,
            "【今日到期】\n- 提交证据（pending）\n- 回复来访人（pending）\n"
            "【明日到期】\n- 开庭（pending）\n"
            "【逾期未办】\n- 上诉期（pending）\n"
            "【今日提醒】\n- 开庭（pending）\n"
            "【新增材料】\n" + material_line +
            "【在写文书】\n- 证据清单（draft）\n- 起诉状（reviewing）");

  json next = main_call(s, a, "GET", "/daily-report?date=2026-03-06").data();
  EXPECT_EQ(next["title"], "2026-03-06 办案日报：今日 1 项到期");
  EXPECT_EQ(next["counts"]["overdue"], 3);
  EXPECT_EQ(next["counts"]["materials"], 0);
  EXPECT_NE(next["text"].get<std::string>().find("【新增材料】\n无\n"), std::string::npos) << next["text"];
  for (const char* bad : {"?date=2026-02-30", "?date=5%E6%9C%88", "?date=20260305"}) {
    EXPECT_EQ(main_call(s, a, "GET", std::string("/daily-report") + bad).status, 400) << bad;
  }
}

TEST(Insights, FiguresOfThePeriod) {
  Stand s;
  Account a = s.account("insights@example.cn");
  set_now(s, "2026-03-10T04:00:00Z");
  std::string m = make_matter(s, a, "案件甲");
  make_matter(s, a, "案件乙");
  std::string w = make_workspace(s, a, "来访");
  add(s, a, "/matters/" + m + "/records", record("work_log", "2026-03-01", "阅卷", 90));
  add(s, a, "/workspaces/" + w + "/records", record("work_log", "2026-03-09", "接谈", 45));
  add(s, a, "/matters/" + m + "/records", record("fee", "2026-03-02", "律师费", 5000));
  add(s, a, "/matters/" + m + "/records", record("fee", "2026-03-02", "差旅补贴", 0.1));
  add(s, a, "/matters/" + m + "/records", record("fee", "2026-03-02", "咨询", 0.2));
  add(s, a, "/matters/" + m + "/records", record("expense", "2026-03-03", "复印费", 12.5));
  add(s, a, "/matters/" + m + "/records", record("fee", "2026-02-01", "上月的", 999));
  std::string base = "/matters/" + m + "/tasks";
  std::string settled = add(s, a, base, task("已办", "2026-03-12"));
  ASSERT_EQ(main_call(s, a, "PATCH", base + "/" + settled, {{"status", "done"}}).status, 200);
  add(s, a, base, task("逾期", "2026-03-08"));
  add(s, a, base, task("今天到期", "2026-03-10"));
  add(s, a, base, task("更早逾期", "2026-01-05"));
  add_document(s, a, m, "起诉状", "draft");
  add_document(s, a, m, "代理词", "issued");

  Reply r = main_call(s, a, "GET", "/insights?from=2026-02-09&to=2026-03-10");
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.data(), json({{"matters", {{"total", 2}}},
                            {"tasks", {{"done", 1}, {"overdue", 1}}},
                            {"records", {{"minutes", 135}, {"fees", 5000.3}, {"expenses", 12.5}}},
                            {"documents", {{"created", 2}, {"issued", 1}}}}));
  // Without dates: the last 30 days up to today.
  EXPECT_EQ(main_call(s, a, "GET", "/insights").data(), r.data());
  json february = main_call(s, a, "GET", "/insights?from=2026-02-01&to=2026-02-28").data();
  EXPECT_EQ(february["records"]["fees"], 999);
  EXPECT_EQ(february["documents"]["created"], 0);
  for (const char* bad : {"?from=2026-03-10&to=2026-03-01", "?from=2024-01-01&to=2026-03-01", "?to=x"}) {
    EXPECT_EQ(main_call(s, a, "GET", std::string("/insights") + bad).status, 400) << bad;
  }
}

TEST(WorkbenchFeeds, AnotherTenantSeesNone) {
  Stand s;
  Account a = s.account("a@example.cn");
  Account b = s.account("b@example.cn");
  set_now(s, "2026-03-05T02:00:00Z");
  std::string m = make_matter(s, a, "合同纠纷");
  add(s, a, "/matters/" + m + "/records", record("fee", "2026-03-05", "合同审查费", 800));
  add(s, a, "/matters/" + m + "/tasks", task("合同期限", "2026-03-05"));
  for (const char* path : {"/records", "/daily-report", "/insights"}) {
    EXPECT_EQ(s.call("GET", tenant_path(a.personal_tenant, path), nullptr, b.token).status, 403) << path;
    Reply own = s.call("GET", tenant_path(b.personal_tenant, path), nullptr, b.token);
    EXPECT_EQ(own.status, 200) << path;
    EXPECT_EQ(own.body.find("合同"), std::string::npos) << own.body;
    EXPECT_EQ(own.body.find("800"), std::string::npos) << own.body;
    EXPECT_EQ(s.call("GET", tenant_path(a.personal_tenant, path)).status, 401) << path;
  }
  EXPECT_EQ(main_call(s, a, "GET", "/daily-report").data()["counts"]["today"], 1);
}

}  // namespace
}  // namespace vemo::cloud::testing
