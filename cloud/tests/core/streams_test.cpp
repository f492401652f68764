// The run-event log with its server-sent event stream, and the job queue beside the main context.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/runlog.h"
#include "event_reader.h"
#include "harness.h"

namespace vemo::cloud::testing {
namespace {

void add_run_routes(Server& server) {
  server.api_routes().add("GET", "/api/test/runs/{runId}/events", Access::user, [](Request& r) {
    return r.ctx.runs->stream(r.param("runId"), RunLog::after_seq_of(r));
  });
}

TEST(RunEvents, EventsArriveAsTheyAreWrittenAndTheFinalStateComesFirst) {
  Stand s(add_run_routes);
  Account a = s.account("run@example.cn");
  RunLog& runs = *s.ctx().runs;
  std::string run = new_uuid();
  runs.open(run, a.personal_tenant, "chat");
  runs.append(run, "run.started", json::object());

  EventReader reader(s.client(), s.api("/api/test/runs/" + run + "/events"), a.token);
  ASSERT_EQ(reader.status, 200);
  json first = reader.next();  // must arrive while the run is still going
  EXPECT_EQ(first, json::parse(R"({"type":"run.started","seq":"1","payload":{}})"));

  runs.append(run, "content.delta", {{"channel", "text"}, {"text", "你好"}});
  json second = reader.next();
  EXPECT_EQ(second["type"], "content.delta");
  ASSERT_TRUE(second["seq"].is_string());
  EXPECT_EQ(second["seq"], "2");
  EXPECT_EQ(second["payload"]["text"], "你好");

  runs.finish(run, "completed", std::nullopt, {{"answer", "完成"}});
  json last = reader.next();
  EXPECT_EQ(last["type"], "run.finished");
  EXPECT_EQ(last["seq"], "3");
  EXPECT_EQ(last["payload"], json::parse(R"({"status":"completed","errorCode":null})"));
  // Whoever sees run.finished can already read the final state.
  auto state = runs.state(run);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, "completed");
  EXPECT_EQ(state->result["answer"], "完成");
  EXPECT_TRUE(reader.next().is_null());  // the stream ends after run.finished
}

TEST(RunEvents, AfterSeqResumesWithLaterEventsOnly) {
  Stand s(add_run_routes);
  Account a = s.account("resume@example.cn");
  RunLog& runs = *s.ctx().runs;
  std::string run = new_uuid();
  runs.open(run, a.personal_tenant, "chat");
  for (int i = 0; i < 5; ++i) runs.append(run, "content.delta", {{"channel", "text"}, {"text", std::to_string(i + 1)}});
  runs.finish(run, "completed", std::nullopt);

  struct Row {
    std::string query;
    std::vector<std::string> seqs;
  };
  const Row rows[] = {
      {"", {"1", "2", "3", "4", "5", "6"}},
      {"?afterSeq=0", {"1", "2", "3", "4", "5", "6"}},
      {"?afterSeq=3", {"4", "5", "6"}},
      {"?afterSeq=6", {}},
  };
  for (const auto& row : rows) {
    // A run already finished with nothing left to send answers an empty stream at once.
    if (row.seqs.empty()) {
      Reply r = s.call("GET", "/api/test/runs/" + run + "/events" + row.query, nullptr, a.token);
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.body, "");
      continue;
    }
    EventReader reader(s.client(), s.api("/api/test/runs/" + run + "/events" + row.query), a.token);
    std::vector<std::string> got;
    for (json e = reader.next(); !e.is_null(); e = reader.next()) got.push_back(e["seq"]);
    EXPECT_EQ(got, row.seqs) << row.query;
  }
  Reply bad = s.call("GET", "/api/test/runs/" + run + "/events?afterSeq=x", nullptr, a.token);
  EXPECT_EQ(bad.status, 400);
  EXPECT_EQ(bad.data()["field"], "afterSeq");
  EXPECT_EQ(s.call("GET", "/api/test/runs/" + new_uuid() + "/events", nullptr, a.token).status, 404);
}

TEST(RunEvents, AReaderThatGoesAwayLeavesTheRunAndOtherReadersAlone) {
  Stand s(add_run_routes);
  Account a = s.account("gone@example.cn");
  RunLog& runs = *s.ctx().runs;
  std::string run = new_uuid();
  runs.open(run, a.personal_tenant, "drafting");
  runs.append(run, "run.started", json::object());
  {
    Client own;
    EventReader leaving(own, s.api("/api/test/runs/" + run + "/events"), a.token);
    EXPECT_EQ(leaving.next()["seq"], "1");
  }  // the connection closes with the stream still open
  EventReader staying(s.client(), s.api("/api/test/runs/" + run + "/events?afterSeq=1"), a.token);
  runs.append(run, "stage.updated", {{"stage", "render"}});
  runs.finish(run, "failed", std::string("TIMEOUT"));
  EXPECT_EQ(staying.next()["seq"], "2");
  json last = staying.next();
  EXPECT_EQ(last["payload"], json::parse(R"({"status":"failed","errorCode":"TIMEOUT"})"));
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, a.token).status, 200);

  // Stopping the service with a stream still open ends that stream.
  std::string open_run = new_uuid();
  runs.open(open_run, a.personal_tenant, "chat");
  runs.append(open_run, "run.started", json::object());
  EventReader open(s.client(), s.api("/api/test/runs/" + open_run + "/events"), a.token);
  EXPECT_EQ(open.next()["seq"], "1");
  s.server().stop();
  EXPECT_TRUE(open.next().is_null());
}

TEST(Jobs, ABlockedJobDoesNotDelayOtherRequests) {
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::thread::id handler_thread, worker_thread, answer_thread;
  Stand s([&](Server& server) {
    server.api_routes().add("GET", "/api/test/slow", Access::user, [&](Request&) {
      handler_thread = std::this_thread::get_id();
      return Response::later([&]() -> std::function<Response()> {
        worker_thread = std::this_thread::get_id();
        started.set_value();
        released.wait();
        return [&] {
          answer_thread = std::this_thread::get_id();
          return Response::of({{"done", true}});
        };
      });
    });
  });
  Account a = s.account("latch@example.cn");

  std::future<Reply> slow = std::async(std::launch::async, [&] {
    Client own;
    return own.send("GET", s.api("/api/test/slow"), {}, {{"Authorization", "Bearer " + a.token}});
  });
  started.get_future().wait();
  Reply me = s.iam("GET", "/users/me", nullptr, a.token);  // answered while the job still waits
  EXPECT_EQ(me.status, 200);
  EXPECT_EQ(slow.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  release.set_value();
  Reply done = slow.get();
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(done.data()["done"], true);
  EXPECT_NE(worker_thread, handler_thread);
  EXPECT_EQ(answer_thread, handler_thread);  // the result came back to the main context
}

}  // namespace
}  // namespace vemo::cloud::testing
