// Intake drafts over HTTP: a narrative extracted against the matter's track, trimmed, previewed and confirmed
// into events, and drafts made from chat selections.

#include <gtest/gtest.h>

#include <string>

#include "ai/conversations.h"
#include "core/util.h"
#include "harness.h"
#include "main_calls.h"

namespace vemo::cloud::testing {
namespace {

const char* kNarrative = "2026年1月10日双方签订合同。2026年3月2日收到一审判决书。";

std::string drafts_path(const std::string& matter, const std::string& rest = "") {
  return "/matters/" + matter + "/intake-drafts" + rest;
}

json call_ok(Stand& s, const Account& a, const std::string& method, const std::string& path, const json& body = nullptr,
             int status = 200) {
  Reply r = main_call(s, a, method, path, body);
  EXPECT_EQ(r.status, status) << method << " " << path << " " << r.body;
  return r.data();
}

// {title, dueAt, status} of the matter's tasks, in the service's order.
std::vector<std::string> task_lines(Stand& s, const Account& a, const std::string& matter) {
  std::vector<std::string> out;
  json tasks = call_ok(s, a, "GET", "/matters/" + matter + "/tasks?pageSize=100");
  for (const json& t : tasks["records"]) {
    out.push_back(t.value("title", "") + "|" + t.value("dueAt", json("")).dump() + "|" + t.value("status", ""));
  }
  return out;
}

TEST(IntakeDraft, ConfirmRecordsTheEventsAsRecordingThemWould) {
  Stand s;
  Account a = s.account("intake@example.cn");
  set_now(s, "2026-03-03T02:00:00Z");
  std::string m = make_matter(s, a, "张三诉李四");

  json draft = call_ok(s, a, "POST", drafts_path(m), {{"sourceText", std::string("  ") + kNarrative + " \n"}}, 201);
  EXPECT_EQ(draft["status"], "draft");
  EXPECT_EQ(draft["sourceType"], "manual");
  EXPECT_EQ(draft["sourceText"], kNarrative);
  EXPECT_TRUE(draft["extracted"].is_null());
  EXPECT_FALSE(draft.contains("_previewKey"));
  std::string d = draft["id"];

  Reply stale = main_call(s, a, "POST", drafts_path(m, "/" + d + "/extract"), {{"version", 7}});
  EXPECT_EQ(stale.status, 409);
  json extracted = call_ok(s, a, "POST", drafts_path(m, "/" + d + "/extract"), {{"version", draft["version"]}});
  ASSERT_EQ(extracted["candidates"].size(), 2u) << extracted.dump();
  EXPECT_TRUE(extracted["extracted"].is_object());
  EXPECT_NE(extracted["candidates"][0]["itemKey"], extracted["candidates"][1]["itemKey"]);

  json preview = call_ok(s, a, "POST", drafts_path(m, "/" + d + "/preview"));
  EXPECT_EQ(preview["version"], extracted["version"]);
  ASSERT_TRUE(preview["previewToken"].is_string());
  ASSERT_FALSE(preview["summary"]["entries"].empty());
  // A preview records nothing.
  EXPECT_EQ(call_ok(s, a, "GET", "/matters/" + m + "/events")["total"], 0);
  EXPECT_TRUE(task_lines(s, a, m).empty());

  Reply wrong = main_call(s, a, "POST", drafts_path(m, "/" + d + "/confirm"),
                          {{"version", preview["version"]}, {"previewToken", "not-the-token"}});
  EXPECT_EQ(wrong.status, 409);
  json confirmed = call_ok(s, a, "POST", drafts_path(m, "/" + d + "/confirm"),
                           {{"version", preview["version"]}, {"previewToken", preview["previewToken"]}});
  EXPECT_EQ(confirmed["status"], "confirmed");
  EXPECT_EQ(confirmed["summary"], preview["summary"]);

  // The same candidates recorded one by one on a twin matter give the same tasks.
  std::string twin = make_matter(s, a, "张三诉李四（对照）");
  for (const json& c : extracted["candidates"]) {
    call_ok(s, a, "POST", "/matters/" + twin + "/events",
            {{"type", c["eventCode"]}, {"occurredAt", c["occurredAt"]}, {"payload", c["payload"]}}, 201);
  }
  EXPECT_EQ(call_ok(s, a, "GET", "/matters/" + m + "/events")["total"], 2);
  EXPECT_FALSE(task_lines(s, a, m).empty());
  EXPECT_EQ(task_lines(s, a, m), task_lines(s, a, twin));

  // A confirmed draft takes no further change.
  for (const auto& [rest, body] : {std::pair{"/extract", json{{"version", confirmed["version"]}}},
                                   std::pair{"/discard", json{{"version", confirmed["version"]}}}}) {
    Reply closed = main_call(s, a, "POST", drafts_path(m, "/" + d + rest), body);
    EXPECT_EQ(closed.status, 409) << rest;
    EXPECT_EQ(closed.data()["code"], "DRAFT_CLOSED") << rest;
  }
}

// A loan told in one sentence: the loan with its parties, sum and rate, the due date, and a preview whose
// limitation deadline is three years after the due date (民法典第一百八十八条): the day of the event does not
// count, so the period ends on 2027-03-01, a Monday, which is no rest day (2027's holidays are not yet in the
// calendar, which the trace says).
TEST(IntakeDraft, ALoanNarrativePreviewsItsLimitationDeadline) {
  Stand s;
  Account a = s.account("loan@example.cn");
  set_now(s, "2026-03-03T02:00:00Z");
  std::string m = make_matter(s, a, "张三诉李四");
  json draft = call_ok(s, a, "POST", drafts_path(m),
                       {{"sourceText", "张三于2023年3月1日借给李四20万元，约定年利率12%，2024年3月1日到期，李四至今未还"}}, 201);
  json x = call_ok(s, a, "POST", drafts_path(m, "/" + draft["id"].get<std::string>() + "/extract"),
                   {{"version", draft["version"]}});
  ASSERT_EQ(x["candidates"].size(), 2u) << x.dump(2);
  EXPECT_EQ(x["candidates"][0]["eventCode"], "loan_disbursed");
  EXPECT_EQ(x["candidates"][0]["occurredAt"], "2023-03-01");
  EXPECT_EQ(x["candidates"][0]["payload"],
            json({{"amount", 200000}, {"annualRatePercent", 12}, {"payer", "张三"}, {"payee", "李四"}}));
  EXPECT_EQ(x["candidates"][1]["eventCode"], "repayment_due");
  EXPECT_EQ(x["candidates"][1]["occurredAt"], "2024-03-01");

  json preview = call_ok(s, a, "POST", drafts_path(m, "/" + draft["id"].get<std::string>() + "/preview"));
  EXPECT_EQ(preview["summary"]["entries"], json::parse(R"([{"action": "create", "title": "诉讼时效届满（自还款期限届满起三年）",
      "dueAt": "2027-03-01", "ruleCode": "limitation_from_due"}])"));

  call_ok(s, a, "POST", drafts_path(m, "/" + draft["id"].get<std::string>() + "/confirm"),
          {{"version", preview["version"]}, {"previewToken", preview["previewToken"]}});
  json tasks = call_ok(s, a, "GET", "/matters/" + m + "/tasks?pageSize=100")["records"];
  ASSERT_EQ(tasks.size(), 1u) << tasks.dump(2);
  const json& trace = tasks[0]["trace"];
  EXPECT_EQ(trace["sourceEvent"]["occurredAt"], "2024-03-01");
  EXPECT_EQ(trace["due"], json({{"type", "yearsAfterEvent"}, {"years", 3}}));
  EXPECT_EQ(trace["basis"][0]["article"], "第一百八十八条");
  EXPECT_EQ(trace["deferral"]["date"], "2027-03-01");
  EXPECT_NE(trace["deferral"]["reason"].get<std::string>().find("2027 年的放假安排尚未收录"), std::string::npos);
}

TEST(IntakeDraft, CandidatesChangeOnlyByTheirKeysAndQuotesMustStandInTheNarrative) {
  Stand s;
  Account a = s.account("evidence@example.cn");
  std::string m = make_matter(s, a, "王五诉赵六");
  json draft = call_ok(s, a, "POST", drafts_path(m), {{"sourceText", kNarrative}}, 201);
  std::string d = draft["id"];
  json x = call_ok(s, a, "POST", drafts_path(m, "/" + d + "/extract"), {{"version", draft["version"]}});
  json old_preview = call_ok(s, a, "POST", drafts_path(m, "/" + d + "/preview"));

  json unknown = x["candidates"];
  unknown[0]["itemKey"] = "made-up";
  Reply refused = main_call(s, a, "PATCH", drafts_path(m, "/" + d), {{"version", x["version"]}, {"candidates", unknown}});
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.data()["field"], "candidates.0.itemKey");

  json altered = x["candidates"];
  altered[1]["evidence"][0]["quote"] = "2026年3月9日收到一审判决书。";
  json changed = call_ok(s, a, "PATCH", drafts_path(m, "/" + d), {{"version", x["version"]}, {"candidates", altered}});
  EXPECT_EQ(changed["version"], x["version"].get<int64_t>() + 1);
  Reply invalid = main_call(s, a, "POST", drafts_path(m, "/" + d + "/preview"));
  EXPECT_EQ(invalid.status, 422);
  EXPECT_EQ(invalid.data()["code"], "EVIDENCE_INVALID");
  EXPECT_EQ(invalid.data()["field"], "candidates.1.evidence");

  // The preview of an older version no longer confirms.
  Reply outdated = main_call(s, a, "POST", drafts_path(m, "/" + d + "/confirm"),
                             {{"version", changed["version"]}, {"previewToken", old_preview["previewToken"]}});
  EXPECT_EQ(outdated.status, 409);

  json trimmed = call_ok(s, a, "PATCH", drafts_path(m, "/" + d),
                         {{"version", changed["version"]}, {"candidates", json::array({altered[0]})}});
  ASSERT_EQ(trimmed["candidates"].size(), 1u);
  EXPECT_EQ(call_ok(s, a, "POST", drafts_path(m, "/" + d + "/preview"))["version"], trimmed["version"]);

  json discarded = call_ok(s, a, "POST", drafts_path(m, "/" + d + "/discard"), {{"version", trimmed["version"]}});
  EXPECT_EQ(discarded["status"], "discarded");
  EXPECT_EQ(call_ok(s, a, "GET", "/matters/" + m + "/events")["total"], 0);
}

TEST(IntakeDraft, RefusesBlankTextAndAnUnmodelledTrackAndListsNewestFirst) {
  Stand s;
  Account a = s.account("drafts@example.cn");
  std::string m = make_matter(s, a, "行政案", {{"caseType", "administrative"}});
  for (const json& body : {json{{"sourceText", " \n "}}, json::object()}) {
    Reply blank = main_call(s, a, "POST", drafts_path(m), body);
    EXPECT_EQ(blank.status, 400) << body;
    EXPECT_EQ(blank.data()["field"], "sourceText");
  }
  json first = call_ok(s, a, "POST", drafts_path(m), {{"sourceText", "第一份"}}, 201);
  s.ctx().clock.advance_ms(1000);
  json second = call_ok(s, a, "POST", drafts_path(m), {{"sourceText", "第二份"}}, 201);
  json listed = call_ok(s, a, "GET", drafts_path(m, "?current=1&pageSize=100"));
  EXPECT_EQ(strings_of(listed["records"], "id"), (std::vector<std::string>{second["id"], first["id"]}));

  Reply unsupported = main_call(s, a, "POST", drafts_path(m, "/" + first["id"].get<std::string>() + "/extract"),
                                {{"version", first["version"]}});
  EXPECT_EQ(unsupported.status, 422);
  EXPECT_EQ(unsupported.data()["code"], "TRACK_UNSUPPORTED");
  // The narrative stays.
  EXPECT_EQ(call_ok(s, a, "GET", drafts_path(m, "/" + first["id"].get<std::string>()))["sourceText"], "第一份");

  std::string other = make_matter(s, a, "另一案");
  EXPECT_EQ(main_call(s, a, "GET", drafts_path(other, "/" + first["id"].get<std::string>())).status, 404);
}

TEST(ChatIntakeDraft, TakesTheSelectedSpansOnceAndKnowsItsConversation) {
  Stand s;
  Account a = s.account("chat-intake@example.cn");
  std::string m = make_matter(s, a, "对话建档");
  Record c = ai::create_conversation(s.ctx(), a.personal_tenant, "借款纠纷", std::nullopt);
  Record q = ai::add_message(s.ctx(), a.personal_tenant, c.id, {{"role", "user"}, {"text", "对方借款十万元一直不还。"}});
  Record ans = ai::add_message(s.ctx(), a.personal_tenant, c.id, {{"role", "assistant"}, {"text", "建议先发律师函催告还款。"}});

  json body = {{"conversationId", c.id},
               {"selections", {{{"messageId", q.id}, {"start", 0}, {"end", 12}}, {{"messageId", ans.id}, {"start", 2}, {"end", 7}}}},
               {"idempotencyKey", new_uuid()}};
  json draft = call_ok(s, a, "POST", "/matters/" + m + "/chat-intake-drafts", body, 201);
  EXPECT_EQ(draft["sourceType"], "chat");
  EXPECT_EQ(draft["sourceText"], "对方借款十万元一直不还。\n\n先发律师函");
  json again = call_ok(s, a, "POST", "/matters/" + m + "/chat-intake-drafts", body, 201);
  EXPECT_EQ(again["id"], draft["id"]);
  EXPECT_EQ(call_ok(s, a, "GET", drafts_path(m))["total"], 1);

  json unknown = body;
  unknown["conversationId"] = "00000000-0000-4000-8000-000000000000";
  unknown["idempotencyKey"] = new_uuid();
  EXPECT_EQ(main_call(s, a, "POST", "/matters/" + m + "/chat-intake-drafts", unknown).status, 404);

  json beyond = body;
  beyond["idempotencyKey"] = new_uuid();
  beyond["selections"][1]["end"] = 99;
  Reply far = main_call(s, a, "POST", "/matters/" + m + "/chat-intake-drafts", beyond);
  EXPECT_EQ(far.status, 400);
  EXPECT_EQ(far.data()["field"], "selections.1");
}

}  // namespace
}  // namespace vemo::cloud::testing
