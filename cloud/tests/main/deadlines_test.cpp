// The deadline engine over a rule table: period starts, calendar months, rest-day rolls, payload dates and
// day counts, conditions, suspensions and cancellations; the shipped calendar; and the shipped tracks' rules
// checked against their own schemas and the statute corpus.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/shipped.h"
#include "core/util.h"
#include "main/deadlines/deadlines.h"
#include "main/deadlines/explanation.h"
#include "main/deadlines/proceedings.h"
#include "main/catalogue/rest_calendar.h"
#include "main/catalogue/statutes.h"
#include "main/catalogue/tracks.h"
#include "main_calls.h"

namespace vemo::cloud::main {
namespace {

using testing::has_latin_word;

// A small rule table in which each event with rules exercises one or two features of the engine.
// The two notice rules have complementary conditions: "*" asks for a value and null for its
// absence, so a day count selects the second rule even when a date is stated too. The last four
// events have no rules and serve to cancel, suspend or resume. The reminder offsets are
// deliberately out of order, as a test below expects them sorted.
const json kTrack = json::parse(R"({
  "periodBasis": "cpl-85",
  "events": [
    {"code": "served", "name": "判决书送达", "rules": [
      {"code": "fifteen", "title": "上诉期届满", "kind": "deadline", "due": {"type": "daysAfterEvent", "days": 15},
       "startField": "serviceDate", "cancelledBy": ["appealed"], "reminderOffsets": [1, 7, 3], "basis": ["cpl-171-judgment"]}]},
    {"code": "monthly", "name": "按月计算", "rules": [
      {"code": "one_month", "title": "一个月", "kind": "estimate", "due": {"type": "monthsAfterEvent", "months": 1}}]},
    {"code": "custody", "name": "羁押", "rules": [
      {"code": "two_months", "title": "羁押两个月", "kind": "deadline", "due": {"type": "monthsAfterEvent", "months": 2},
       "roll": false}]},
    {"code": "frozen", "name": "冻结", "rules": [
      {"code": "one_year", "title": "冻结一年", "kind": "deadline", "due": {"type": "yearsAfterEvent", "years": 1},
       "inclusiveStart": true, "roll": false}]},
    {"code": "summons", "name": "传票送达", "rules": [
      {"code": "hearing", "title": "开庭", "kind": "deadline", "due": {"type": "fromPayload", "dateField": "hearingDate"},
       "noteField": "hearingNote"}]},
    {"code": "notice", "name": "举证通知", "rules": [
      {"code": "stated", "title": "举证期限", "kind": "deadline", "due": {"type": "fromPayload", "dateField": "deadline"},
       "when": {"deadline": ["*"], "days": [null]}, "cancelledBy": ["withdrawn"],
       "suspendedBy": ["paused"], "resumedBy": ["resumed"]},
      {"code": "counted", "title": "举证期限", "kind": "deadline", "due": {"type": "fromPayload", "daysField": "days"},
       "when": {"days": ["*"]}, "cancelledBy": ["withdrawn"], "suspendedBy": ["paused"], "resumedBy": ["resumed"]}]},
    {"code": "appealed", "name": "提起上诉"},
    {"code": "paused", "name": "中止诉讼"},
    {"code": "resumed", "name": "恢复诉讼"},
    {"code": "withdrawn", "name": "撤诉"}
  ]
})");

// A fixed "today" keeps the results stable, since a suspension that has not been resumed is
// counted up to this date.
const char* kToday = "2026-06-30";

// What one derived task must look like. An empty due_at means a task without a date, and
// holiday_fallback means the date was moved off a rest day. The table rows fill the fields by
// position, so reordering the three flags would silently change what the rows expect.
struct Expected {
  std::string rule;
  std::optional<std::string> due_at;
  bool holiday_fallback = false;
  bool cancelled = false;
  bool suspended = false;
};

struct Case {
  const char* name;
  std::vector<StandingEvent> events;
  std::vector<Expected> tasks;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The counter gives each event its own id across the whole program, so ids depend on the order of
// the calls and must not be compared with fixed values. Without a payload the event carries JSON
// null.
StandingEvent ev(const char* code, const char* date, json payload = nullptr) {
  static int n = 0;
  return {"e" + std::to_string(++n), code, date, std::move(payload)};
}

class RuleTable : public ::testing::TestWithParam<Case> {};

TEST_P(RuleTable, DerivesTheDueDates) {
  auto tasks = derive_tasks(kTrack, GetParam().events, RestCalendar::shipped(), kToday);
  // Has to be fatal, because the loop indexes both lists with the same i.
  ASSERT_EQ(tasks.size(), GetParam().tasks.size());
  for (size_t i = 0; i < tasks.size(); ++i) {
    const Expected& want = GetParam().tasks[i];
    // Puts the task's own derivation into the failure message, which shows at which step a date
    // went wrong.
    SCOPED_TRACE(tasks[i].trace.dump());
    EXPECT_EQ(tasks[i].rule_code, want.rule);
    EXPECT_EQ(tasks[i].due_at, want.due_at);
    EXPECT_EQ(tasks[i].holiday_fallback, want.holiday_fallback);
    EXPECT_EQ(tasks[i].cancelled, want.cancelled);
    EXPECT_EQ(tasks[i].suspended, want.suspended);
  }
}

// The day after the event is day one: 2 March plus 15 is 17 March. From 6 March the end is
// Saturday the 21st and rolls to Monday the 23rd; from 16 September it is 1 October and rolls past
// the holiday to the 8th. The one-year freeze counts its first day, so 1 March 2026 ends on 28
// February 2027. A pause from 5 to 15 March adds 10 days, turning the 17th into the 27th. An empty
// string for days counts as not given.
INSTANTIATE_TEST_SUITE_P(
    Engine, RuleTable,
    ::testing::Values(
        Case{"TheEventDayDoesNotCount", {ev("served", "2026-03-02")}, {{"fifteen", "2026-03-17"}}},
        Case{"ALastDayOnSaturdayMovesToMonday", {ev("served", "2026-03-06")}, {{"fifteen", "2026-03-23", true}}},
        Case{"ALastDayInTheNationalHolidayMovesPastIt", {ev("served", "2026-09-16")}, {{"fifteen", "2026-10-08", true}}},
        Case{"AMakeUpWorkingSaturdayIsAWorkingDay", {ev("served", "2026-01-30")}, {{"fifteen", "2026-02-14"}}},
        Case{"AYearWithoutPublishedHolidaysRollsOverWeekendsOnly", {ev("served", "2027-03-05")},
             {{"fifteen", "2027-03-22", true}}},
        Case{"TheServiceDateStartsThePeriod", {ev("served", "2026-03-10", {{"serviceDate", "2026-03-02"}})},
             {{"fifteen", "2026-03-17"}}},
        Case{"ThirtyFirstOfJanuaryPlusAMonthIsTheEndOfFebruary", {ev("monthly", "2025-01-31")}, {{"one_month", "2025-02-28"}}},
        Case{"AMonthInALeapYearEndsOnTheTwentyNinth", {ev("monthly", "2028-01-31")}, {{"one_month", "2028-02-29"}}},
        Case{"ACustodyPeriodIsNotExtendedByHolidays", {ev("custody", "2026-08-03")}, {{"two_months", "2026-10-03"}}},
        Case{"APeriodCountingItsFirstDayEndsTheDayBefore", {ev("frozen", "2026-03-01")}, {{"one_year", "2027-02-28"}}},
        Case{"AHearingDateIsTheDateEvenOnASaturday", {ev("summons", "2026-03-02", {{"hearingDate", "2026-03-07"}})},
             {{"hearing", "2026-03-07"}}},
        Case{"APayloadWithoutTheDateGivesAnUndatedTask", {ev("summons", "2026-03-02")}, {{"hearing", std::nullopt}}},
        Case{"ADayCountFromThePayload", {ev("notice", "2026-03-02", {{"days", 20}})}, {{"counted", "2026-03-23", true}}},
        Case{"AStatedDateWhenNoDayCountIsGiven", {ev("notice", "2026-03-02", {{"deadline", "2026-04-01"}})},
             {{"stated", "2026-04-01"}}},
        Case{"ADayCountWinsOverAStatedDate", {ev("notice", "2026-03-02", {{"deadline", "2026-04-01"}, {"days", 15}})},
             {{"counted", "2026-03-17"}}},
        Case{"NeitherGivesNoTask", {ev("notice", "2026-03-02", {{"days", ""}})}, {}},
        Case{"ASuspensionAddsItsDays",
             {ev("notice", "2026-03-02", {{"days", 15}}), ev("paused", "2026-03-05"), ev("resumed", "2026-03-15")},
             {{"counted", "2026-03-27"}}},
        Case{"ASuspensionNotYetResumedLeavesNoDueDate",
             {ev("notice", "2026-03-02", {{"days", 15}}), ev("paused", "2026-03-05")},
             {{"counted", std::nullopt, false, false, true}}},
        Case{"ASuspensionBeforeTheEventDoesNotCount",
             {ev("paused", "2026-03-01"), ev("resumed", "2026-03-01"), ev("notice", "2026-03-02", {{"days", 15}})},
             {{"counted", "2026-03-17"}}},
        Case{"ALaterEventCancels", {ev("served", "2026-03-02"), ev("appealed", "2026-03-10")},
             {{"fifteen", "2026-03-17", false, true}}},
        Case{"AnEarlierEventDoesNotCancel", {ev("appealed", "2026-03-01"), ev("served", "2026-03-02")},
             {{"fifteen", "2026-03-17"}}},
        Case{"EventsAreTakenInDateOrder", {ev("appealed", "2026-03-10"), ev("served", "2026-03-02")},
             {{"fifteen", "2026-03-17", false, true}}}));

TEST(DeadlineTrace, RecordsHowTheDateCameAbout) {
  // The event is dated 10 March but the document was served on the 6th, so the 15 days run from
  // the 6th and end on Saturday the 21st.
  auto tasks = derive_tasks(kTrack, {ev("served", "2026-03-10", {{"serviceDate", "2026-03-06"}}), ev("appealed", "2026-03-12")},
                            RestCalendar::shipped(), kToday);
  ASSERT_EQ(tasks.size(), 1u);
  const json& t = tasks[0].trace;
  EXPECT_EQ(t["sourceEvent"]["eventCode"], "served");
  EXPECT_EQ(t["sourceEvent"]["occurredAt"], "2026-03-06");  // where the period started
  EXPECT_EQ(t["due"], json({{"type", "daysAfterEvent"}, {"days", 15}}));
  // The trace keeps the date before the roll here and the rolled one under deferral, so this value
  // can differ from the task's own due_at.
  EXPECT_EQ(t["dueAt"], "2026-03-21");
  EXPECT_EQ(t["deferral"]["date"], "2026-03-23");
  EXPECT_EQ(t["deferral"]["fallback"], true);
  EXPECT_NE(t["deferral"]["reason"].get<std::string>().find("星期六"), std::string::npos);
  // The appeal on 12 March precedes the due date and cancels the task, yet the task is still
  // returned with its full derivation.
  EXPECT_EQ(t["cancellation"]["cancelledBy"], json({{"eventCode", "appealed"}, {"occurredAt", "2026-03-12"}}));
  // The rule's own basis, then the period rule that moved the date.
  ASSERT_EQ(t["basis"].size(), 2u);
  EXPECT_EQ(t["basis"][0]["article"], "第一百七十一条第一款");
  EXPECT_EQ(t["basis"][1]["article"], "第八十五条");
  // The table lists 1, 7, 3; the engine returns the offsets sorted from the earliest reminder to
  // the latest.
  EXPECT_EQ(tasks[0].reminder_offsets, (std::vector<int64_t>{7, 3, 1}));
  // Without suspensions the key holds an empty array, so readers can loop over it without checking
  // that it exists.
  EXPECT_EQ(t["suspensions"], json::array());
}

TEST(DeadlineTrace, SuspensionsCarryTheirEventsAndDays) {
  auto resumed = derive_tasks(kTrack,
                              {ev("notice", "2026-03-02", {{"days", 15}}), ev("paused", "2026-03-05"), ev("resumed", "2026-03-15")},
                              RestCalendar::shipped(), kToday);
  ASSERT_EQ(resumed.size(), 1u);
  // Unlike a roll, a suspension is already included in this date: 17 March plus the 10 suspended
  // days.
  EXPECT_EQ(resumed[0].trace["dueAt"], "2026-03-27");
  EXPECT_EQ(resumed[0].trace["suspensions"],
            json::parse(R"([{"suspendedBy": {"eventCode": "paused", "occurredAt": "2026-03-05"},
                             "resumedBy": {"eventCode": "resumed", "occurredAt": "2026-03-15"}, "days": 10}])"));

  // The 15 days from 2 March ended on 17 March, long before the pause on 20 June.
  auto open = derive_tasks(kTrack, {ev("notice", "2026-03-02", {{"days", 15}}), ev("paused", "2026-06-20")},
                           RestCalendar::shipped(), kToday);
  ASSERT_EQ(open.size(), 1u);
  // Paused after the period had run out: nothing to suspend.
  EXPECT_FALSE(open[0].suspended);
  EXPECT_EQ(open[0].due_at, "2026-03-17");

  // The period would end on 5 July, so the pause on 22 June falls inside it, and nothing resumes
  // it.
  auto running = derive_tasks(kTrack, {ev("notice", "2026-06-20", {{"days", 15}}), ev("paused", "2026-06-22")},
                              RestCalendar::shipped(), kToday);
  ASSERT_EQ(running.size(), 1u);
  EXPECT_TRUE(running[0].suspended);
  // While the suspension is open there is no due date, hence nothing to roll, and the key is
  // missing altogether.
  EXPECT_FALSE(running[0].trace.contains("deferral"));
  EXPECT_EQ(running[0].trace["suspensions"][0]["days"], 8);  // 22 June to "today", 30 June
}

TEST(DeadlineTrace, AYearOutsideTheCalendarSaysSo) {
  auto tasks = derive_tasks(kTrack, {ev("served", "2027-09-16")}, RestCalendar::shipped(), kToday);
  ASSERT_EQ(tasks.size(), 1u);
  // Fifteen days from 16 September 2027 end on Friday 1 October. With no holiday list for 2027 it
  // counts as a working day and the date stays.
  EXPECT_EQ(tasks[0].due_at, "2027-10-01");
  EXPECT_FALSE(tasks[0].holiday_fallback);
  // A deferral entry may therefore be present although the date did not move; here it carries a
  // notice that the year's holidays are not recorded. Code that needs to know whether the date was
  // rolled should look at the fallback flag.
  EXPECT_NE(tasks[0].trace["deferral"]["reason"].get<std::string>().find("2027 年的放假安排尚未收录"), std::string::npos);
}

TEST(DeadlineTrace, TheNoteComesFromThePayload) {
  auto tasks = derive_tasks(kTrack, {ev("summons", "2026-03-02", {{"hearingDate", "2026-03-20"}, {"hearingNote", " 第三法庭 "}})},
                            RestCalendar::shipped(), kToday);
  ASSERT_EQ(tasks.size(), 1u);
  // The payload value has blanks around it, and the note comes out trimmed.
  EXPECT_EQ(tasks[0].note, "第三法庭");
  // The trace repeats the rule's own due object, with the name of the payload field and not the
  // date that was read from it.
  EXPECT_EQ(tasks[0].trace["due"], json({{"type", "fromPayload"}, {"dateField", "hearingDate"}}));
}

// Pure calendar arithmetic without rest days: 28 February 2026 is a Saturday and stays. A day that
// the target month lacks becomes that month's last, so 31 August plus one month is 30 September,
// and 29 February plus twelve months is 28 February.
TEST(DateArithmetic, MonthsEndOnTheCorrespondingDayOrTheMonthsLast) {
  EXPECT_EQ(add_months("2026-01-31", 1), "2026-02-28");
  EXPECT_EQ(add_months("2028-01-31", 1), "2028-02-29");
  EXPECT_EQ(add_months("2024-02-29", 12), "2025-02-28");
  EXPECT_EQ(add_months("2026-08-31", 1), "2026-09-30");
  EXPECT_EQ(add_months("2026-12-31", 2), "2027-02-28");
  EXPECT_EQ(add_months("2026-03-15", 24), "2028-03-15");
  // Six days reach 31 December and the other nine run into January.
  EXPECT_EQ(add_days("2026-12-25", 15), "2027-01-09");
}

TEST(RestCalendar, KnowsHolidaysWeekendsAndMakeUpWorkingDays) {
  const RestCalendar& c = RestCalendar::shipped();
  // Dereferences the parsed day number unchecked, so the lambda must be given well-formed dates.
  // An empty reason means a working day.
  auto reason = [&](const char* d) { return c.rest_reason(*day_number(d)); };
  // This is a Monday, so the reason can come from the holiday list alone and not from the weekend
  // rule.
  EXPECT_EQ(reason("2026-02-16"), "春节");
  EXPECT_EQ(reason("2025-10-08"), "国庆节、中秋节");
  EXPECT_EQ(reason("2026-03-07"), "星期六");
  EXPECT_EQ(reason("2026-03-08"), "星期日");
  EXPECT_EQ(reason("2026-03-09"), std::nullopt);
  EXPECT_EQ(reason("2026-02-14"), std::nullopt);  // a make-up working Saturday
  EXPECT_EQ(reason("2025-01-26"), std::nullopt);  // a make-up working Sunday
  EXPECT_EQ(reason("2027-10-01"), std::nullopt);  // not published: weekdays work
  EXPECT_TRUE(c.covers(2025));
  EXPECT_TRUE(c.covers(2026));
  EXPECT_FALSE(c.covers(2027));
}


TEST(Explanation, TellsTheTraceInChineseSentences) {
  auto tasks = derive_tasks(kTrack, {ev("served", "2026-03-06"), ev("appealed", "2026-03-12")}, RestCalendar::shipped(), kToday);
  ASSERT_EQ(tasks.size(), 1u);
  // Built by hand in the shape explain_task reads. Its dueAt is the rolled date, 23 March, while
  // the trace still has 21 March; the text must name the first as the actual due date and the
  // second as the end of the period.
  json task = {{"title", tasks[0].title}, {"origin", "rule"}, {"status", "cancelled"}, {"ruleCode", "fifteen"},
               {"dueAt", "2026-03-23"}, {"reminderOffsets", {7, 3, 1}}, {"trace", tasks[0].trace}};
  std::string text = explain_task(task, &kTrack);
  for (const char* part : {"「上诉期届满」从「判决书送达」（2026年3月6日）的次日起算，期间为 15 日", "届满日为 2026年3月21日",
                           "是星期六", "实际到期日为 2026年3月23日", "因「提起上诉」（2026年3月12日）这条期限已取消",
                           "依据《中华人民共和国民事诉讼法》第一百七十一条第一款：当事人不服", "当前状态：已取消",
                           "到期前 7、3、1 天各提醒一次"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  }
  // Codes such as "served" or "daysAfterEvent" are in the trace, and this check catches one that
  // slips into the sentences untranslated.
  EXPECT_FALSE(has_latin_word(text)) << text;

  // A manual task has no trace, rule code or reminder offsets, and no track is passed. The whole
  // text is compared, so the missing parts must turn into sentences of their own and the Latin
  // title must not appear.
  json manual = {{"title", "Call LPR bank"}, {"origin", "manual"}, {"status", "pending"}, {"dueAt", nullptr}};
  std::string plain = explain_task(manual, nullptr);
  EXPECT_EQ(plain, "这是手动添加的任务，没有规则推导过程。没有设定期限。当前状态：待办理。没有设置提醒。");
}

TEST(Proceedings, FollowTheStagesOfTheEvents) {
  const json* track = find_track("civil", "plaintiff");
  ASSERT_NE(track, nullptr);
  // Five events make two proceedings. The filing opens the first and supplies its number and
  // court, and the appeal opens the second. The signing, the served judgment and the repayment add
  // no entry of their own.
  std::vector<StandingEvent> events = {
      ev("contract_signed", "2025-01-10"),
      ev("case_filed", "2026-01-05", {{"docketNo", "（2026）京0105民初1号"}, {"court", "北京市朝阳区人民法院"}}),
      ev("first_judgment_served", "2026-05-06"),
      ev("appeal_filed", "2026-05-12", {{"court", "北京市第三中级人民法院"}}),
      ev("repayment_received", "2026-06-01", {{"amount", 100}}),
  };
  json p = proceedings_of(track, events);
  ASSERT_EQ(p.size(), 2u) << p.dump();
  EXPECT_EQ(p[0], json({{"sequence", 1}, {"stage", "judgment.first_instance"}, {"caseNumber", "（2026）京0105民初1号"},
                        {"courtName", "北京市朝阳区人民法院"}}));
  // The appeal's payload names a court but no docket number, so the number is null instead of
  // being carried over from the first instance.
  EXPECT_EQ(p[1], json({{"sequence", 2}, {"stage", "appeal.second_instance"}, {"caseNumber", nullptr},
                        {"courtName", "北京市第三中级人民法院"}}));
  // A missing track and an empty event list both give an empty array, not null.
  EXPECT_EQ(proceedings_of(nullptr, events), json::array());
  EXPECT_EQ(proceedings_of(track, {}), json::array());
}

// The shipped tracks' rules hold together: every key they read is a field of the right kind in the event's
// schema, every event they name is in the track, every basis is in the statute corpus.
class ShippedRules : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedRules, MatchTheirSchemasAndTheCorpus) {
  json track = shipped_json(std::string("tracks/") + GetParam() + ".json");
  std::set<std::string> codes, stages;
  for (const auto& e : track["events"]) codes.insert(e["code"].get<std::string>());
  for (const auto& s : track["stages"]) stages.insert(s["code"].get<std::string>());
  // The period rule is added to the basis of dates that get moved, so an id unknown to the corpus
  // would leave those explanations without their source.
  ASSERT_TRUE(find_statute(track["periodBasis"].get<std::string>()));
  size_t rule_count = 0;
  for (const auto& e : track["events"]) {
    SCOPED_TRACE(e["code"].get<std::string>());
    if (e.contains("stage")) {
      EXPECT_TRUE(stages.count(e["stage"].get<std::string>()));
    }
    ASSERT_TRUE(e["synonyms"].is_array());
    EXPECT_FALSE(e["synonyms"].empty());
    const json& props = e["payloadSchema"]["properties"];
    // Looks up the schema of a payload field and gives an empty object if the key is not a string
    // or not in the schema. The checks below then compare against "" and fail with a message
    // instead of reading a missing key.
    auto field = [&](const json& key) -> const json& {
      // Static because the lambda returns a reference, which would dangle if the empty object were
      // a local.
      static const json kNone = json::object();
      return key.is_string() && props.contains(key.get<std::string>()) ? props[key.get<std::string>()] : kNone;
    };
    // Declared inside the event loop, so a rule code must be unique within its event but may occur
    // again under another one.
    std::set<std::string> rule_codes;
    for (const auto& r : e.value("rules", json::array())) {
      SCOPED_TRACE(r.dump());
      ++rule_count;
      EXPECT_TRUE(rule_codes.insert(r["code"].get<std::string>()).second);
      EXPECT_TRUE(r["kind"] == "deadline" || r["kind"] == "estimate" || r["kind"] == "checklist");
      EXPECT_FALSE(has_latin_word(r["title"].get<std::string>()));
      const json& due = r["due"];
      std::string type = due["type"].get<std::string>();
      // Fixed periods must be positive. The remaining rules read the payload: the named field has
      // to be a date if the rule takes a date, or an integer if it takes a day count.
      if (type == "daysAfterEvent") {
        EXPECT_GT(due["days"].get<int>(), 0);
      } else if (type == "monthsAfterEvent") {
        EXPECT_GT(due["months"].get<int>(), 0);
      } else if (type == "yearsAfterEvent") {
        EXPECT_GT(due["years"].get<int>(), 0);
      } else if (due.contains("dateField")) {
        EXPECT_EQ(field(due["dateField"]).value("format", ""), "date");
      } else {
        EXPECT_EQ(field(due["daysField"]).value("type", ""), "integer");
      }
      if (r.contains("startField")) {
        EXPECT_EQ(field(r["startField"]).value("format", ""), "date");
      }
      if (r.contains("noteField")) {
        EXPECT_EQ(field(r["noteField"]).value("type", ""), "string");
      }
      // Kept in a named variable because items() refers to the object it is called on. Before
      // C++23, calling it on the temporary in the loop header would leave the loop with a
      // destroyed object.
      const json when = r.value("when", json::object());
      for (const auto& [key, allowed] : when.items()) {
        const json& f = field(key);
        ASSERT_FALSE(f.empty()) << key;
        for (const auto& v : allowed) {
          // The wildcard and null test for presence and absence, so they are skipped. A literal
          // string must be one of the field's enum values, or the condition could not match a
          // payload that follows the schema.
          if (v.is_string() && v != "*") {
            const json& values = f["enum"];
            EXPECT_NE(std::find(values.begin(), values.end(), v), values.end()) << key << "=" << v;
          }
        }
      }
      // A misspelt code here would raise no error in use; the rule would simply not be cancelled,
      // suspended or resumed by the intended event.
      for (const char* list : {"cancelledBy", "suspendedBy", "resumedBy"}) {
        for (const auto& c : r.value(list, json::array())) EXPECT_TRUE(codes.count(c.get<std::string>())) << list << " " << c;
      }
      // Offsets count days before the due date, so zero is allowed and a negative one would fall
      // after it.
      for (const auto& offset : r["reminderOffsets"]) EXPECT_GE(offset.get<int>(), 0);
      for (const auto& id : r["basis"]) {
        auto statute = find_statute(id.get<std::string>());
        ASSERT_TRUE(statute) << id;
        EXPECT_FALSE(has_latin_word((*statute)["law"].get<std::string>() + (*statute)["quote"].get<std::string>()));
      }
    }
  }
  // Nearly all the checks above sit in loops that would pass on an empty track, so a minimum
  // number of rules makes sure that they ran.
  EXPECT_GE(rule_count, 10u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedRules, ::testing::Values("civil-plaintiff", "civil-defendant", "criminal-defendant"));

}  // namespace
}  // namespace vemo::cloud::main
