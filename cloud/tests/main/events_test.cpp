// A matter's events over HTTP: recording derives deadlines by the track's rules (next-day start, rest-day
// rolls, calendar months), a repeated request records nothing, revoking cancels what the event derived and
// restores what it had cancelled, proceedings follow the events, a changed role re-derives, and another
// tenant reaches none of it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bad_request.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

// Given to `set_now` to put today at a known distance from the dates used: an appeal period ending
// 2026-03-17 and its reminders from 2026-03-10 on are still ahead.
const char* kMarch2 = "2026-03-02T00:00:00Z";  // 08:00 in China

// Hands back the raw reply without checking it, since some tests expect a refusal.
Reply record(Stand& s, const Account& a, const std::string& matter, const json& body) {
  return main_call(s, a, "POST", "/matters/" + matter + "/events", body);
}

// Every call draws a new `requestId`, so two calls with equal arguments are two separate requests;
// to repeat a request, send the same json again. A null payload is left out of the body, not sent
// as null.
json event(const std::string& type, const std::string& date, const json& payload = nullptr) {
  json body = {{"type", type}, {"occurredAt", date}, {"requestId", new_uuid()}};
  if (!payload.is_null()) body["payload"] = payload;
  return body;
}

// Asks for 100 records so that a smaller default page cannot cut the list short. It reads one page
// only, so a test with more records than that would have to page.
json records_of(Stand& s, const Account& a, const std::string& path) {
  Reply r = main_call(s, a, "GET", path + "?pageSize=100");
  EXPECT_EQ(r.status, 200) << r.body;
  return r.data()["records"];
}

// Cancelled tasks count too, so a passing call also shows that no second task was added beside a
// cancelled one. An empty list gives an empty object, on which later `[]` lookups yield null and
// fail their expectations instead of indexing into an empty array.
json only_task(Stand& s, const Account& a, const std::string& matter) {
  json tasks = records_of(s, a, "/matters/" + matter + "/tasks");
  EXPECT_EQ(tasks.size(), 1u) << tasks.dump();
  return tasks.empty() ? json::object() : tasks[0];
}

// The answer to recording nests the summary under "outcome"; the answer to revoking has it at the
// top level. The flag says which of the two shapes `r` has.
json entries_of(const Reply& r, bool recorded) {
  return recorded ? r.data()["outcome"]["summary"]["entries"] : r.data()["summary"]["entries"];
}

// Follows one event through everything it leaves behind: the answer's summary, the derived task
// with its trace, the reminders and the event list. Service on 2026-03-02 starts the count on the
// 3rd, so fifteen days end on 2026-03-17.
TEST(EventRecording, DerivesTheRuleTaskWithItsTraceAndReminders) {
  Stand s;
  Account a = s.account("e@example.cn");
  std::string m = make_matter(s, a, "张三诉李四借贷纠纷");
  set_now(s, kMarch2);

  Reply r = record(s, a, m, event("first_judgment_served", "2026-03-02"));
  ASSERT_EQ(r.status, 201) << r.body;
  json e = r.data()["event"];
  EXPECT_EQ(e["type"], "first_judgment_served");
  EXPECT_EQ(e["occurredAt"], "2026-03-02");
  EXPECT_TRUE(e["revokedAt"].is_null());
  EXPECT_FALSE(e.contains("payload"));
  // Compares the complete array, so an additional entry or an unexpected key in the entry fails as
  // well.
  EXPECT_EQ(entries_of(r, true), json::parse(R"([{"action": "create", "title": "一审判决上诉期届满",
      "dueAt": "2026-03-17", "ruleCode": "appeal_against_judgment"}])"));

  json t = only_task(s, a, m);
  EXPECT_EQ(t["matterId"], m);
  EXPECT_EQ(t["origin"], "rule");
  EXPECT_EQ(t["kind"], "deadline");
  EXPECT_EQ(t["status"], "pending");
  EXPECT_EQ(t["dueAt"], "2026-03-17");
  EXPECT_EQ(t["reminderOffsets"], json({7, 3, 1}));
  EXPECT_EQ(t["suspended"], false);
  EXPECT_EQ(t["holidayFallback"], false);
  EXPECT_EQ(t["trace"]["sourceEvent"]["eventCode"], "first_judgment_served");
  EXPECT_EQ(t["trace"]["due"], json({{"type", "daysAfterEvent"}, {"days", 15}}));
  EXPECT_EQ(t["trace"]["basis"][0]["article"], "第一百七十一条第一款");
  // Keys starting with an underscore must not appear in the answer; this looks at the task's
  // top-level keys only.
  for (const auto& [key, value] : t.items()) EXPECT_NE(key[0], '_') << key;

  json reminders = records_of(s, a, "/matters/" + m + "/reminders");
  ASSERT_EQ(reminders.size(), 3u) << reminders.dump();
  std::vector<std::string> times;
  for (const auto& rem : reminders) {
    EXPECT_EQ(rem["taskId"], t["id"]);
    EXPECT_EQ(rem["status"], "pending");
    times.push_back(rem["fireAt"].get<std::string>());
  }
  // The offsets 7, 3 and 1 are days before the due date: 17 March gives the 10th, 14th and 16th,
  // at 09:00 China time. Comparing vectors also fixes the order, earliest first.
  EXPECT_EQ(times, (std::vector<std::string>{"2026-03-10T09:00:00+08:00", "2026-03-14T09:00:00+08:00",
                                             "2026-03-16T09:00:00+08:00"}));
  Reply listed = main_call(s, a, "GET", "/matters/" + m + "/events");
  EXPECT_EQ(listed.data()["total"], 1);
  // The list must give the event exactly as the recording answer did.
  EXPECT_EQ(listed.data()["records"][0], e);
}

// `case_type` and `role` choose the rules, and `event` must derive exactly one task under them,
// because the test reads it with `only_task`.
struct RuleRow {
  const char* name;
  const char* case_type;
  const char* role;
  json event;
  const char* title;
  const char* due_at;
  // True where the computed end fell on a rest day and was moved. It stays false for a Saturday
  // that is kept: the make-up working day 2026-02-14 and the hearing fixed for 2026-03-14.
  bool holiday_fallback;
};
void PrintTo(const RuleRow& row, std::ostream* os) { *os << row.name; }

class EventRules : public ::testing::TestWithParam<RuleRow> {};

// The due date is checked both on the stored task and in the answer's summary, so the two cannot
// drift apart.
TEST_P(EventRules, GiveTheDueDate) {
  Stand s;
  Account a = s.account("rules@example.cn");
  std::string m = make_matter(s, a, "规则", {{"caseType", GetParam().case_type}, {"role", GetParam().role}});
  set_now(s, kMarch2);
  Reply r = record(s, a, m, GetParam().event);
  ASSERT_EQ(r.status, 201) << r.body;
  json t = only_task(s, a, m);
  EXPECT_EQ(t["title"], GetParam().title);
  EXPECT_EQ(t["dueAt"], GetParam().due_at);
  EXPECT_EQ(t["holidayFallback"], GetParam().holiday_fallback);
  EXPECT_EQ(entries_of(r, true)[0]["dueAt"], GetParam().due_at);
}

// Worked dates: 2026-03-06 plus 15 days is Saturday the 21st, moved to Monday the 23rd. 2026-09-16
// plus 15 is 1 October, moved past the holiday to the 8th. 31 January plus a month stops at 28
// February. A freeze that counts its first day, 2026-03-02, ends on 2027-03-01. In the last row
// the payload's `serviceDate` wins over `occurredAt`: 2 March plus 5 days is Saturday the 7th,
// moved to the 9th.
INSTANTIATE_TEST_SUITE_P(
    Main, EventRules,
    ::testing::Values(
        RuleRow{"TheDayOfServiceDoesNotCount", "civil", "plaintiff", event("first_judgment_served", "2026-03-02"),
                "一审判决上诉期届满", "2026-03-17", false},
        RuleRow{"ASaturdayRollsToMonday", "civil", "plaintiff", event("first_judgment_served", "2026-03-06"),
                "一审判决上诉期届满", "2026-03-23", true},
        RuleRow{"TheNationalHolidayRollsToTheEighth", "civil", "defendant", event("appeal_copy_served", "2026-09-16"),
                "二审答辩期届满", "2026-10-08", true},
        RuleRow{"AMakeUpWorkingSaturdayStays", "civil", "defendant", event("appeal_copy_served", "2026-01-30"),
                "二审答辩期届满", "2026-02-14", false},
        RuleRow{"ThirtyFirstOfJanuaryPlusAMonth", "criminal", "defendant", event("prosecution_transferred", "2025-01-31"),
                "审查起诉期限届满（一个月，重大复杂的可延长十五日）", "2025-02-28", false},
        RuleRow{"ADepositFreezeRunsOneYearFromItsFirstDay", "civil", "plaintiff",
                event("preservation_ruling_served", "2026-03-02", {{"measure", "冻结银行存款"}}),
                "保全期限届满（届满七日前申请续行）", "2027-03-01", false},
        RuleRow{"AHearingKeepsItsDate", "civil", "plaintiff",
                event("summons_served", "2026-03-02", {{"hearingDate", "2026-03-14"}, {"hearingNote", "第三法庭"}}),
                "一审开庭", "2026-03-14", false},
        RuleRow{"TheServiceDateStartsTheAppealPeriod", "criminal", "defendant",
                event("first_judgment_served", "2026-03-10", {{"serviceDate", "2026-03-02"}, {"documentType", "裁定"}}),
                "一审裁定上诉期届满（五日）", "2026-03-09", true}));

class EventValidation : public ::testing::TestWithParam<BadRequest> {};

// Besides the code, the answer must name the offending key in `field`, with payload keys written
// as a dotted path such as "payload.hearingDate". Both totals are read afterwards to show that a
// refused event leaves neither an event nor a task.
TEST_P(EventValidation, NamesTheKeyAndRecordsNothing) {
  Stand s;
  Account a = s.account("bad@example.cn");
  std::string m = make_matter(s, a, "校验");
  Reply r = record(s, a, m, GetParam().body);
  ASSERT_EQ(r.status, 400) << r.body;
  EXPECT_EQ(r.data()["code"], "VALIDATION_FAILED");
  EXPECT_EQ(r.data()["field"], GetParam().field) << r.body;
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/events").data()["total"], 0);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/tasks").data()["total"], 0);
}

// Each row should break one rule, so that the expected key is unambiguous. 2026-02-30 has the
// right shape but is no calendar day, while 1900-01-01 is a real day and is refused for its age.
// Rows that write the body out by hand carry no `requestId`, and the answer still names the row's
// own key.
INSTANTIATE_TEST_SUITE_P(
    Main, EventValidation,
    ::testing::Values(
        BadRequest{"AnEventOfAnotherTrack", event("arrest_approved", "2026-03-02"), "type"},
        BadRequest{"NoType", {{"occurredAt", "2026-03-02"}}, "type"},
        BadRequest{"NoDate", {{"type", "case_filed"}, {"payload", {{"docketNo", "（2026）京0105民初1号"}}}}, "occurredAt"},
        BadRequest{"NotACalendarDate", event("first_judgment_served", "2026-02-30"), "occurredAt"},
        BadRequest{"ADateLongAgo", event("first_judgment_served", "1900-01-01"), "occurredAt"},
        BadRequest{"ARequiredKeyMissing", event("summons_served", "2026-03-02"), "payload.hearingDate"},
        BadRequest{"ADateFieldInWords", event("summons_served", "2026-03-02", {{"hearingDate", "下周三"}}), "payload.hearingDate"},
        BadRequest{"AValueOutsideTheEnum", event("case_filed", "2026-03-02", {{"docketNo", "1"}, {"procedure", "fast"}}),
                 "payload.procedure"},
        BadRequest{"TextForANumber", event("loan_disbursed", "2026-03-02", {{"amount", "五万元"}}), "payload.amount"},
        BadRequest{"AKeyTheSchemaLacks", event("first_judgment_served", "2026-03-02", {{"foo", 1}}), "payload.foo"},
        BadRequest{"APayloadThatIsText", {{"type", "hearing_held"}, {"occurredAt", "2026-03-02"}, {"payload", "开庭了"}},
                 "payload"}));

// A matter of this type can be made; only recording on it is refused. The answer is 409, not 400,
// since the cause is the matter's track and not a faulty field.
TEST(EventRecording, AnUnmodelledTrackRecordsNothing) {
  Stand s;
  Account a = s.account("adm@example.cn");
  std::string m = make_matter(s, a, "行政案件", {{"caseType", "administrative"}});
  Reply r = record(s, a, m, event("case_filed", "2026-03-02"));
  EXPECT_EQ(r.status, 409) << r.body;
  EXPECT_EQ(r.data()["code"], "TRACK_UNSUPPORTED");
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/events").data()["total"], 0);
}

TEST(EventRecording, ARepeatedRequestIdAnswersAsTheFirstAndRecordsOnce) {
  Stand s;
  Account a = s.account("rep@example.cn");
  std::string m = make_matter(s, a, "重复提交");
  set_now(s, kMarch2);
  json body = event("first_judgment_served", "2026-03-02");
  Reply first = record(s, a, m, body);
  ASSERT_EQ(first.status, 201) << first.body;
  // The same body goes out again with the same `requestId`, as a client would do after losing the
  // answer. It gets 201 and an identical body, ids included, while the totals below stay at one.
  Reply again = record(s, a, m, body);
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.body, first.body);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/events").data()["total"], 1);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/tasks").data()["total"], 1);

  // Only the id changes here, type and date stay equal, and a second event is recorded: repeats
  // are recognised by `requestId`, not by content.
  body["requestId"] = new_uuid();
  EXPECT_EQ(record(s, a, m, body).status, 201);
  EXPECT_EQ(main_call(s, a, "GET", "/matters/" + m + "/events").data()["total"], 2);
}

// The steps build on each other: the judgment derives the task, the appeal cancels it, revoking
// the appeal restores it, and revoking the judgment cancels it for good. Each stage reads the same
// single task again.
TEST(EventRevoking, CancelsWhatTheEventDerivedAndRestoresWhatItCancelled) {
  Stand s;
  Account a = s.account("rev@example.cn");
  std::string m = make_matter(s, a, "撤销");
  set_now(s, kMarch2);
  Reply judgment = record(s, a, m, event("first_judgment_served", "2026-03-02"));
  ASSERT_EQ(judgment.status, 201);
  std::string task = only_task(s, a, m)["id"];
  // The lawyer's own status survives what the events do to the task.
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + m + "/tasks/" + task, {{"status", "done"}}).status, 200);

  Reply appeal = record(s, a, m, event("appeal_filed", "2026-03-10"));
  ASSERT_EQ(appeal.status, 201) << appeal.body;
  EXPECT_EQ(entries_of(appeal, true), json::parse(R"([{"action": "cancel", "title": "一审判决上诉期届满",
      "dueAt": "2026-03-17", "note": "因「提起上诉」取消", "ruleCode": "appeal_against_judgment"}])"));
  // The appeal cancels the task even though it was already marked done, and the trace keeps which
  // event did it.
  json cancelled = only_task(s, a, m);
  EXPECT_EQ(cancelled["status"], "cancelled");
  EXPECT_EQ(cancelled["trace"]["cancellation"]["cancelledBy"]["eventCode"], "appeal_filed");

  std::string appeal_id = appeal.data()["event"]["id"];
  Reply revoked = main_call(s, a, "POST", "/matters/" + m + "/events/" + appeal_id + "/revoke");
  ASSERT_EQ(revoked.status, 200) << revoked.body;
  EXPECT_EQ(entries_of(revoked, false), json::parse(R"([{"action": "restore", "title": "一审判决上诉期届满",
      "dueAt": "2026-03-17", "ruleCode": "appeal_against_judgment"}])"));
  EXPECT_FALSE(revoked.data()["event"]["revokedAt"].is_null());
  // Restoring brings back the status held before the cancellation, here "done", not a fresh
  // "pending".
  EXPECT_EQ(only_task(s, a, m)["status"], "done");

  // Revoking is not repeatable: the second attempt gets 409. An id that matches no event gets 404,
  // as the end of this test checks.
  Reply twice = main_call(s, a, "POST", "/matters/" + m + "/events/" + appeal_id + "/revoke");
  EXPECT_EQ(twice.status, 409);
  EXPECT_EQ(twice.data()["code"], "EVENT_REVOKED");

  std::string judgment_id = judgment.data()["event"]["id"];
  // Puts the task back to pending so that the next revocation meets an open task.
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + m + "/tasks/" + task, {{"status", "pending"}}).status, 200);
  Reply source = main_call(s, a, "POST", "/matters/" + m + "/events/" + judgment_id + "/revoke");
  ASSERT_EQ(source.status, 200) << source.body;
  EXPECT_EQ(entries_of(source, false), json::parse(R"([{"action": "cancel", "title": "一审判决上诉期届满",
      "dueAt": "2026-03-17", "note": "起算事件已撤销", "ruleCode": "appeal_against_judgment"}])"));
  // Revoking the event a task was derived from cancels the task but does not delete it; its
  // reminders, however, are gone from the list.
  EXPECT_EQ(only_task(s, a, m)["status"], "cancelled");
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/reminders"), json::array());

  // Both stay listed, marked.
  json events = records_of(s, a, "/matters/" + m + "/events");
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) EXPECT_FALSE(e["revokedAt"].is_null());
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + m + "/events/" + new_uuid() + "/revoke").status, 404);
}

// An event that ends an instance closes the open tasks of that instance's events, as the rules' own
// cancellations do, and the explanation says why.
TEST(EventRecording, AnEffectiveJudgmentClosesTheInstancesAppealEvidenceAndHearing) {
  Stand s;
  Account a = s.account("ends@example.cn");
  std::string m = make_matter(s, a, "张三诉李四");
  // Today is set later than every event and also later than the appeal deadline of 2025-04-16.
  // That task is still expected to be pending below, so an expired date alone does not close a
  // task; an event does.
  set_now(s, "2026-06-01T00:00:00Z");
  // The notice and the summons are recorded before the judgment so that their tasks already exist
  // when it closes them.
  for (const json& body : {event("evidence_notice_served", "2025-01-10", {{"evidenceDays", 15}}),
                           event("summons_served", "2025-02-01", {{"hearingDate", "2025-03-05"}}),
                           event("first_judgment_served", "2025-04-01")}) {
    ASSERT_EQ(record(s, a, m, body).status, 201);
  }
  // The judgment ends the trial: evidence and hearing close, the appeal period runs.
  std::vector<std::string> pending;
  for (const json& t : records_of(s, a, "/matters/" + m + "/tasks")) {
    if (t["status"] == "pending") pending.push_back(t["title"]);
  }
  EXPECT_EQ(pending, std::vector<std::string>{"一审判决上诉期届满"});

  Reply effective = record(s, a, m, event("judgment_effective", "2025-04-17"));
  ASSERT_EQ(effective.status, 201) << effective.body;
  // 2025-04-01 plus 15 days gives 04-16; two years from 2025-04-17 end on Saturday 2027-04-17 and
  // move to Monday the 19th. The evidence and hearing tasks were closed by the judgment, so they
  // are not reported again. Array order counts: the cancellation comes before the creation.
  EXPECT_EQ(entries_of(effective, true), json::parse(R"([
      {"action": "cancel", "title": "一审判决上诉期届满", "dueAt": "2025-04-16",
       "note": "因「裁判文书生效」本审级结束，随之取消", "ruleCode": "appeal_against_judgment"},
      {"action": "create", "title": "申请执行期间届满（二年）", "dueAt": "2027-04-19", "ruleCode": "enforcement_limit_from_effect"}])"));
  // Every task except the newly created enforcement one has to be cancelled by now. The checks
  // after the `continue` concern the appeal task alone.
  for (const json& t : records_of(s, a, "/matters/" + m + "/tasks")) {
    bool enforcement = t["ruleCode"] == "enforcement_limit_from_effect";
    EXPECT_EQ(t["status"], enforcement ? "pending" : "cancelled") << t["title"];
    if (t["ruleCode"] != "appeal_against_judgment") continue;
    EXPECT_EQ(t["trace"]["cancellation"]["cancelledBy"]["eventCode"], "judgment_effective");
    Reply explained = main_call(s, a, "POST", "/matters/" + m + "/tasks/" + t["id"].get<std::string>() + "/explanation");
    ASSERT_EQ(explained.status, 200) << explained.body;
    // Looks for one phrase only, leaving the rest of the explanation free to change. The phrase
    // names the closing event and its date.
    EXPECT_NE(explained.data()["explanation"].get<std::string>().find("因「裁判文书生效」（2025年4月17日）本审级已经结束"),
              std::string::npos)
        << explained.data()["explanation"];
  }
}

// The appeal of 10 March is recorded first and the judgment of 2 March afterwards. What counts is
// when the events occurred, not the order of recording, so the appeal still cancels the deadline.
// The task is created already cancelled, not skipped, and therefore stays visible in the list.
TEST(EventRecording, AnOlderEventRecordedLateIsCreatedCancelled) {
  Stand s;
  Account a = s.account("late@example.cn");
  std::string m = make_matter(s, a, "补记");
  set_now(s, kMarch2);
  ASSERT_EQ(record(s, a, m, event("appeal_filed", "2026-03-10")).status, 201);
  Reply r = record(s, a, m, event("first_judgment_served", "2026-03-02"));
  ASSERT_EQ(r.status, 201);
  EXPECT_EQ(entries_of(r, true)[0]["action"], "createCancelled");
  EXPECT_EQ(only_task(s, a, m)["status"], "cancelled");
}

// Proceedings take their case number and court from the event payloads. The filing supplies both
// for the first instance; the appeal gives only a court, so the second proceeding's `caseNumber`
// is null.
TEST(MatterProceedings, FollowTheEvents) {
  Stand s;
  Account a = s.account("p@example.cn");
  std::string m = make_matter(s, a, "程序");
  set_now(s, kMarch2);
  ASSERT_EQ(record(s, a, m, event("case_filed", "2026-01-05",
                                  {{"docketNo", "（2026）京0105民初1号"}, {"court", "北京市朝阳区人民法院"}, {"procedure", "ordinary"}}))
                .status,
            201);
  ASSERT_EQ(record(s, a, m, event("first_judgment_served", "2026-03-02")).status, 201);
  Reply appeal = record(s, a, m, event("appeal_filed", "2026-03-10", {{"court", "北京市第三中级人民法院"}}));
  ASSERT_EQ(appeal.status, 201);

  json p = main_call(s, a, "GET", "/matters/" + m).data()["proceedings"];
  EXPECT_EQ(p, json::parse(R"([
    {"sequence": 1, "stage": "judgment.first_instance", "caseNumber": "（2026）京0105民初1号", "courtName": "北京市朝阳区人民法院"},
    {"sequence": 2, "stage": "appeal.second_instance", "caseNumber": null, "courtName": "北京市第三中级人民法院"}])"));

  std::string appeal_id = appeal.data()["event"]["id"];
  ASSERT_EQ(main_call(s, a, "POST", "/matters/" + m + "/events/" + appeal_id + "/revoke").status, 200);
  // Revoking the appeal removes the proceeding it opened and leaves the first one at its judgment
  // stage.
  json after = main_call(s, a, "GET", "/matters/" + m).data()["proceedings"];
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0]["stage"], "judgment.first_instance");
}

// The matter is made without a role, and its first task follows the three-month rule for the
// simplified procedure: 2026-03-02 plus three calendar months is 2026-06-02.
TEST(MatterRole, AChangedRoleDerivesByTheOtherTrack) {
  Stand s;
  Account a = s.account("role@example.cn");
  std::string m = make_matter(s, a, "换角色");
  set_now(s, kMarch2);
  ASSERT_EQ(record(s, a, m, event("case_filed", "2026-03-02", {{"docketNo", "1号"}, {"procedure", "simplified"}})).status, 201);
  json t = only_task(s, a, m);
  EXPECT_EQ(t["title"], "一审审限届满（简易程序三个月）");
  EXPECT_EQ(t["dueAt"], "2026-06-02");

  // The defendant's track has no rule on this event.
  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + m, {{"role", "defendant"}}).status, 200);
  json gone = only_task(s, a, m);
  EXPECT_EQ(gone["status"], "cancelled");
  // `trackChanged` marks a cancellation caused by the role change, where the other tests find the
  // cancelling event in `cancelledBy`.
  EXPECT_EQ(gone["trace"]["cancellation"]["trackChanged"], true);

  ASSERT_EQ(main_call(s, a, "PATCH", "/matters/" + m, {{"role", "plaintiff"}}).status, 200);
  // Switching back makes the task pending again, and `only_task` confirms that the round trip left
  // no duplicate.
  EXPECT_EQ(only_task(s, a, m)["status"], "pending");
}

struct RecordRoute {
  const char* method;
  const char* path;  // {m} the matter, {e} its event, {t} its task
  // Sent as it stands; nullptr for routes that take no body.
  json body;
};
// These rows have no name and gtest numbers their instances, so method and path are what identify
// a failing route.
void PrintTo(const RecordRoute& row, std::ostream* os) { *os << row.method << " " << row.path; }

class CaseRecordTenancy : public ::testing::TestWithParam<RecordRoute> {};

// Tries each route as the stranger in two ways, then checks as the owner that nothing has changed.
TEST_P(CaseRecordTenancy, AnotherTenantReachesNothing) {
  Stand s;
  Account a = s.account("owner@example.cn");
  Account b = s.account("stranger@example.cn");
  std::string m = make_matter(s, a, "甲的案件");
  set_now(s, kMarch2);
  Reply e = record(s, a, m, event("first_judgment_served", "2026-03-02"));
  ASSERT_EQ(e.status, 201);
  // `{t}` stands for this hand-made task, not the derived one, so the edit and delete routes are
  // aimed at a manual task.
  Reply manual = main_call(s, a, "POST", "/matters/" + m + "/tasks", {{"kind", "checklist"}, {"title", "整理证据"}});
  ASSERT_EQ(manual.status, 201);
  std::string path = GetParam().path;
  // Replaces the first occurrence only, which is enough because no row repeats a placeholder. A
  // placeholder the row does not use is skipped.
  auto put = [&](const std::string& key, const std::string& value) {
    if (auto at = path.find(key); at != std::string::npos) path.replace(at, key.size(), value);
  };
  put("{m}", m);
  put("{e}", e.data()["event"]["id"]);
  put("{t}", manual.data()["id"]);

  // Through the stranger's own tenant the owner's ids are simply not found, hence 404. Through the
  // owner's tenant path the stranger's token is refused with 403.
  Reply own = s.call(GetParam().method, tenant_path(b.personal_tenant, path), GetParam().body, b.token);
  EXPECT_EQ(own.status, 404) << own.body;
  Reply foreign = s.call(GetParam().method, tenant_path(a.personal_tenant, path), GetParam().body, b.token);
  EXPECT_EQ(foreign.status, 403) << foreign.body;

  // A write that got through would show here: a recorded event makes the count two, a revocation
  // sets `revokedAt`, a delete leaves one task, and an edit raises a version above 1.
  EXPECT_EQ(records_of(s, a, "/matters/" + m + "/events").size(), 1u);
  EXPECT_TRUE(records_of(s, a, "/matters/" + m + "/events")[0]["revokedAt"].is_null());
  json tasks = records_of(s, a, "/matters/" + m + "/tasks");
  ASSERT_EQ(tasks.size(), 2u);
  for (const auto& t : tasks) EXPECT_EQ(t["version"], 1) << t.dump();
}

INSTANTIATE_TEST_SUITE_P(
    Main, CaseRecordTenancy,
    ::testing::Values(RecordRoute{"GET", "/matters/{m}/events", nullptr},
                      RecordRoute{"POST", "/matters/{m}/events", {{"type", "hearing_held"}, {"occurredAt", "2026-03-03"}}},
                      RecordRoute{"POST", "/matters/{m}/events/{e}/revoke", nullptr},
                      RecordRoute{"GET", "/matters/{m}/reminders", nullptr},
                      RecordRoute{"GET", "/matters/{m}/tasks", nullptr},
                      RecordRoute{"PATCH", "/matters/{m}/tasks/{t}", {{"status", "done"}}},
                      RecordRoute{"PATCH", "/matters/{m}/tasks/{t}/manual", {{"kind", "checklist"}, {"title", "改"}}},
                      RecordRoute{"DELETE", "/matters/{m}/tasks/{t}", nullptr},
                      RecordRoute{"POST", "/matters/{m}/tasks/{t}/explanation", nullptr}));

}  // namespace
}  // namespace vemo::cloud::testing
