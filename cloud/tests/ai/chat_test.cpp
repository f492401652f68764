// The ai service's chat over HTTP: conversations, sending with its idempotency and context checks,
// runs with their event stream, stop, retry and interruption, and the failures a run reports.

#include <gtest/gtest.h>

#include <chrono>

#include "ai/chat_runs.h"
#include "chat_calls.h"
#include "core/runlog.h"
#include "event_reader.h"
#include "harness.h"
#include "lib/text/utf8.h"
#include "main/main_calls.h"

namespace vemo::cloud::testing {
namespace {

const char* const kQuestion = "违约责任怎么认定";

std::vector<std::string> ordinals_roles(const json& records) {
  std::vector<std::string> out;
  for (const json& m : records) out.push_back(std::to_string(m["ordinal"].get<int>()) + m["role"].get<std::string>());
  return out;
}

TEST(Conversations, CreateListPatchAndDelete) {
  Stand s;
  Account a = s.account("chat@example.cn");
  std::string matter = make_matter(s, a, "借款纠纷");

  Reply bad = ai_call(s, a, "POST", "/conversations", {{"title", std::string(61, 'x')}});
  EXPECT_EQ(bad.status, 400) << bad.body;
  EXPECT_EQ(ai_call(s, a, "POST", "/conversations", {{"matterId", "no-such-matter"}}).status, 404);

  std::string general = new_conversation(s, a);
  std::string of_case = new_conversation(s, a, {{"title", "借款利息"}, {"matterId", matter}});
  json detail = ai_call(s, a, "GET", "/conversations/" + of_case).data();
  EXPECT_EQ(detail["conversation"]["title"], "借款利息");
  EXPECT_EQ(detail["conversation"]["matterId"], matter);
  EXPECT_EQ(detail["conversation"]["status"], "active");
  EXPECT_TRUE(detail["currentRun"].is_null());
  EXPECT_TRUE(detail["contextVersion"].is_number_integer());

  // Newest update first: asking in the older one moves it to the top.
  auto listed = [&] {
    return strings_of(ai_call(s, a, "GET", "/conversations?current=1&pageSize=20").data()["records"], "id");
  };
  EXPECT_EQ(listed(), (std::vector<std::string>{of_case, general}));
  settled(s, a, general, asked(s, a, general, kQuestion));
  EXPECT_EQ(listed(), (std::vector<std::string>{general, of_case}));
  json page = ai_call(s, a, "GET", "/conversations?current=2&pageSize=1").data();
  EXPECT_EQ(page["total"], 2);
  EXPECT_EQ(strings_of(page["records"], "id"), (std::vector<std::string>{of_case}));

  Reply renamed = ai_call(s, a, "PATCH", "/conversations/" + of_case, {{"title", "利息的上限"}});
  EXPECT_EQ(renamed.data()["title"], "利息的上限");
  EXPECT_EQ(ai_call(s, a, "PATCH", "/conversations/" + of_case, {{"status", "archived"}}).data()["status"], "archived");
  EXPECT_EQ(ai_call(s, a, "PATCH", "/conversations/" + of_case, {{"status", "gone"}}).status, 400);

  json history = ai_call(s, a, "GET", "/conversations/" + general + "/messages?pageSize=100").data();
  EXPECT_EQ(ordinals_roles(history["records"]), (std::vector<std::string>{"1user", "2assistant"}));
  EXPECT_EQ(history["records"][0]["text"], kQuestion);

  // A batch with one unknown id deletes nothing.
  EXPECT_EQ(ai_call(s, a, "POST", "/conversations/batch-delete", {{"ids", {general, "missing"}}}).status, 404);
  EXPECT_EQ(listed().size(), 2u);
  EXPECT_EQ(ai_call(s, a, "POST", "/conversations/batch-delete", {{"ids", {general, of_case}}}).status, 204);
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + general).status, 404);
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + general + "/messages").status, 404);
  EXPECT_EQ(ai_call(s, a, "DELETE", "/conversations/" + general).status, 404);
}

TEST(Send, RepeatedKeyAnswersTheFirstAndStaleContextIsAConflict) {
  Stand s;
  Account a = s.account("send@example.cn");
  std::string c = new_conversation(s, a);
  json body = {{"text", kQuestion}, {"expectedContextVersion", context_version_of(s, a, c)}, {"idempotencyKey", "k-1"}};
  Reply first = ai_call(s, a, "POST", "/conversations/" + c + "/messages", body);
  ASSERT_EQ(first.status, 201) << first.body;
  Reply again = ai_call(s, a, "POST", "/conversations/" + c + "/messages", body);
  EXPECT_EQ(again.status, 201);
  EXPECT_EQ(again.data(), first.data());
  EXPECT_TRUE(first.data()["userMessageId"].is_string());
  settled(s, a, c, first.data()["id"]);
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c + "/messages").data()["total"], 2);

  // The same version with a new key is stale now: the first send moved it.
  body["idempotencyKey"] = "k-2";
  Reply stale = ai_call(s, a, "POST", "/conversations/" + c + "/messages", body);
  EXPECT_EQ(stale.status, 409) << stale.body;
  EXPECT_EQ(stale.data()["code"], "CONTEXT_VERSION_CONFLICT");
  EXPECT_EQ(stale.data()["message"], "对话已在别处更新，请刷新后再发送");

  struct Bad {
    json change;
    int status;
  };
  const Bad bad[] = {
      {{{"idempotencyKey", nullptr}}, 400},
      {{{"text", "   "}}, 400},
      {{{"expectedContextVersion", nullptr}}, 400},
      {{{"fileIds", {"not-a-file"}}}, 404},
      {{{"interruptRunId", "not-a-run"}}, 404},
  };
  for (const Bad& b : bad) {
    json sent = {{"text", kQuestion}, {"expectedContextVersion", context_version_of(s, a, c)}, {"idempotencyKey", new_uuid()}};
    sent.update(b.change);
    Reply r = ai_call(s, a, "POST", "/conversations/" + c + "/messages", sent);
    EXPECT_EQ(r.status, b.status) << b.change.dump() << " " << r.body;
  }
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c + "/messages").data()["total"], 2);
}

TEST(Runs, StreamDeliversTheRunInOrderAndResumesAfterASequenceNumber) {
  Stand s;
  Account a = s.account("stream@example.cn");
  std::string c = new_conversation(s, a);
  std::string run = asked(s, a, c, kQuestion);
  std::string events = ai_path(a.personal_tenant, "/conversations/" + c + "/runs/" + run + "/events");

  auto started = std::chrono::steady_clock::now();
  std::vector<json> all;
  {
    // The session holds two connections: a reader keeps one until it goes.
    EventReader reader(s.client(), s.api(events), a.token);
    ASSERT_EQ(reader.status, 200);
    for (json e = reader.next(); !e.is_null(); e = reader.next()) {
      all.push_back(e);
      if (e["type"] == "run.finished") {
        // The final state and the answer are stored before run.finished is written.
        json now = ai_call(s, a, "GET", "/conversations/" + c + "/runs/" + run).data();
        EXPECT_EQ(now["run"]["status"], "completed");
        EXPECT_FALSE(now["message"]["answer"].is_null());
      }
    }
  }
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_GE(all.size(), 10u);
  std::vector<std::string> types;
  std::string streamed;
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i]["seq"], std::to_string(i + 1));
    std::string type = all[i]["type"];
    if (type == "stage.updated") type += ":" + all[i]["payload"]["stage"].get<std::string>();
    if (type == "content.delta") {
      EXPECT_EQ(all[i]["payload"]["channel"], "text");
      streamed += all[i]["payload"]["text"].get<std::string>();
      if (types.back() == "content.delta") continue;
    }
    types.push_back(type);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"run.started", "stage.updated:triage", "stage.updated:retrieval",
                                             "sources.updated", "stage.updated:reason", "stage.updated:answer",
                                             "content.delta", "answer.finalized", "run.finished"}));
  // Paced: no two events come less than 100 ms apart.
  EXPECT_GE(took, std::chrono::milliseconds(100) * (all.size() - 2));
  json final_answer = all[all.size() - 2]["payload"];
  EXPECT_EQ(streamed, final_answer["text"]);
  EXPECT_FALSE(final_answer["questions"].empty());
  EXPECT_EQ(all.back()["payload"], (json{{"status", "completed"}, {"errorCode", nullptr}}));
  json stored = settled(s, a, c, run);
  EXPECT_EQ(stored["message"]["text"], final_answer["text"]);
  EXPECT_EQ(stored["message"]["answer"], final_answer);
  EXPECT_EQ(stored["run"]["assistantMessageId"], stored["message"]["id"]);
  EXPECT_FALSE(stored["run"]["finishedAt"].is_null());

  // A reader that saw up to seq 9 gets the rest and nothing twice.
  std::vector<std::string> rest;
  {
    EventReader resumed(s.client(), s.api(events + "?afterSeq=9"), a.token);
    for (json e = resumed.next(); !e.is_null(); e = resumed.next()) rest.push_back(e["seq"]);
  }
  ASSERT_EQ(rest.size(), all.size() - 9);
  EXPECT_EQ(rest.front(), "10");
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c + "/runs/" + run + "/events?afterSeq=x").status, 400);
}

TEST(Runs, StopKeepsTheTextSoFarAndRetryStartsANewRunOnce) {
  Stand s;
  Account a = s.account("stop@example.cn");
  std::string c = new_conversation(s, a);
  std::string run = asked(s, a, c, kQuestion);
  std::string base = "/conversations/" + c + "/runs/" + run;
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c).data()["currentRun"]["id"], run);

  EventReader reader(s.client(), s.api(ai_path(a.personal_tenant, base + "/events")), a.token);
  std::string first_delta;
  for (json e = reader.next(); !e.is_null(); e = reader.next()) {
    if (e["type"] == "content.delta") {
      first_delta = e["payload"]["text"];
      break;
    }
  }
  ASSERT_FALSE(first_delta.empty());
  Reply retry_live = ai_call(s, a, "POST", base + "/retry",
                             {{"idempotencyKey", "r-0"}, {"expectedContextVersion", context_version_of(s, a, c)}});
  EXPECT_EQ(retry_live.status, 409);
  EXPECT_EQ(retry_live.data()["code"], "RUN_STILL_ACTIVE");

  Reply stopped = ai_call(s, a, "POST", base + "/stop");
  ASSERT_EQ(stopped.status, 200) << stopped.body;
  EXPECT_EQ(stopped.data()["run"]["status"], "stopped");
  std::string kept = stopped.data()["message"]["text"];
  EXPECT_EQ(kept.substr(0, first_delta.size()), first_delta);
  EXPECT_TRUE(stopped.data()["message"]["answer"].is_null());
  json last;
  for (json e = reader.next(); !e.is_null(); e = reader.next()) last = e;
  EXPECT_EQ(last["payload"]["status"], "stopped");
  // Nothing more is written after the stop, and a second stop changes nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  json after = ai_call(s, a, "POST", base + "/stop").data();
  EXPECT_EQ(after["run"]["status"], "stopped");
  EXPECT_EQ(after["message"]["text"], kept);
  EXPECT_TRUE(ai_call(s, a, "GET", "/conversations/" + c).data()["currentRun"].is_null());

  json retry_body = {{"idempotencyKey", "r-1"}, {"expectedContextVersion", context_version_of(s, a, c)}};
  Reply retried = ai_call(s, a, "POST", base + "/retry", retry_body);
  ASSERT_EQ(retried.status, 201) << retried.body;
  EXPECT_EQ(ai_call(s, a, "POST", base + "/retry", retry_body).data(), retried.data());
  std::string again = retried.data()["id"];
  EXPECT_NE(again, run);
  EXPECT_EQ(retried.data()["userMessageId"], stopped.data()["run"]["userMessageId"]);
  json done = settled(s, a, c, again);
  EXPECT_EQ(done["run"]["status"], "completed");
  EXPECT_EQ(done["message"]["answer"]["validation"], "verified");
  // One question, its stopped answer and the retried one.
  json history = ai_call(s, a, "GET", "/conversations/" + c + "/messages").data();
  EXPECT_EQ(ordinals_roles(history["records"]), (std::vector<std::string>{"1user", "2assistant", "3assistant"}));
}

TEST(Runs, ASendThatInterruptsSupersedesTheLiveRun) {
  Stand s;
  Account a = s.account("interrupt@example.cn");
  std::string c = new_conversation(s, a);
  std::string first = asked(s, a, c, kQuestion);
  std::string second = asked(s, a, c, "定金能否双倍返还", {{"interruptRunId", first}});
  json old = ai_call(s, a, "GET", "/conversations/" + c + "/runs/" + first).data();
  EXPECT_EQ(old["run"]["status"], "superseded");
  EXPECT_FALSE(old["run"]["finishedAt"].is_null());
  EXPECT_EQ(settled(s, a, c, second)["run"]["status"], "completed");
  EXPECT_EQ(ai_call(s, a, "GET", "/conversations/" + c + "/runs/" + first).data()["run"]["status"], "superseded");
}

TEST(Runs, DeletingAConversationStopsItsLiveRun) {
  Stand s;
  Account a = s.account("delete@example.cn");
  std::string c = new_conversation(s, a);
  std::string run = asked(s, a, c, kQuestion);
  ASSERT_EQ(ai_call(s, a, "DELETE", "/conversations/" + c).status, 204);
  auto state = s.ctx().runs->state(run);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->status, "stopped");
}

struct FailureRow {
  const char* name;
  std::string code;
};
void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class RunFailures : public ::testing::TestWithParam<FailureRow> {};

TEST_P(RunFailures, TheRunFailsWithItsCodeAndLeavesNoAnswer) {
  const std::string code = GetParam().code;
  Stand s([&](Server& server) {
    if (code == "RETRIEVAL_FAILED") server.context().statutes = nullptr;
  });
  Account a = s.account("fail@example.cn");
  std::string c = new_conversation(s, a);
  std::string run;
  if (code == "CONTEXT_TOO_LONG") {
    std::string text;
    while (utf8_char_count(text) <= ai::kContextBudgetChars) text += "违约责任";
    run = asked(s, a, c, text);
  } else if (code == "RATE_LIMITED") {
    // The limit counts every run the user started in the last minute, in any conversation.
    std::vector<std::pair<std::string, std::string>> allowed;
    for (int64_t i = 0; i < ai::kRunsPerMinute; ++i) {
      std::string other = new_conversation(s, a);
      allowed.emplace_back(other, asked(s, a, other, kQuestion));
    }
    run = asked(s, a, c, kQuestion);
    for (const auto& [other, other_run] : allowed) {
      EXPECT_EQ(settled(s, a, other, other_run)["run"]["status"], "completed");
    }
  } else {
    run = asked(s, a, c, kQuestion);
  }
  json out = settled(s, a, c, run);
  EXPECT_EQ(out["run"]["status"], "failed");
  EXPECT_EQ(out["run"]["errorCode"], code);
  EXPECT_EQ(out["message"]["text"], "");
  EXPECT_TRUE(out["message"]["answer"].is_null());
  EventReader reader(s.client(), s.api(ai_path(a.personal_tenant, "/conversations/" + c + "/runs/" + run + "/events")),
                     a.token);
  json last;
  for (json e = reader.next(); !e.is_null(); e = reader.next()) {
    EXPECT_NE(e["type"], "content.delta");
    last = e;
  }
  EXPECT_EQ(last["payload"], (json{{"status", "failed"}, {"errorCode", code}}));
  if (code == "RATE_LIMITED") {
    // A minute later the user may ask again.
    s.ctx().clock.advance_ms(61 * 1000);
    EXPECT_EQ(settled(s, a, c, asked(s, a, c, kQuestion))["run"]["status"], "completed");
  }
}

INSTANTIATE_TEST_SUITE_P(Chat, RunFailures,
                         ::testing::Values(FailureRow{"ContextTooLong", "CONTEXT_TOO_LONG"},
                                           FailureRow{"RateLimited", "RATE_LIMITED"},
                                           FailureRow{"RetrievalFailed", "RETRIEVAL_FAILED"}));

}  // namespace
}  // namespace vemo::cloud::testing
