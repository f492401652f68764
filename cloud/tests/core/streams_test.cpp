// The run-event log with its server-sent event stream, and the job queue beside the main context.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/errors.h"
#include "core/run_script.h"
#include "core/runlog.h"
#include "core/ticks.h"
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

// A paced run whose step or final write throws ends failed with its failure code; the steps before stay in
// its log, none after is written, and the service goes on answering.
struct FailingRun {
  const char* name;
  size_t throwing_step;  // 0: the final write throws
  std::vector<std::string> written;
};
void PrintTo(const FailingRun& row, std::ostream* os) { *os << row.name; }

class RunPlayer : public ::testing::TestWithParam<FailingRun> {};

TEST_P(RunPlayer, AThrowingTickFailsTheRunAndTheServiceKeepsAnswering) {
  const FailingRun& row = GetParam();
  Stand s([&](Server& server) {
    add_run_routes(server);
    server.api_routes().add("POST", "/api/test/runs", Access::user, [&](Request& r) {
      std::string run = new_uuid();
      r.ctx.runs->open(run, r.tenant_id, "chat");
      Playback p;
      p.run_id = run;
      p.script.push("run.started", json::object());
      p.script.push("stage.updated", {{"stage", "one"}});
      p.script.push("stage.updated", {{"stage", "two"}});
      auto written = std::make_shared<size_t>(0);
      p.after_step = [&row, written](const RunStep&) {
        if (++*written == row.throwing_step) throw std::runtime_error("the step broke");
      };
      p.finish = [] { throw errors::not_found(); };
      p.failure_code = "TEST_FAILED";
      play(r.ctx, std::move(p), 5, FirstStep::at_once);
      return Response::of({{"runId", run}});
    });
  });
  Account a = s.account("player@example.cn");
  Reply started = s.call("POST", "/api/test/runs", json::object(), a.token);
  ASSERT_EQ(started.status, 200) << started.body;
  std::string run = started.data()["runId"];

  EventReader reader(s.client(), s.api("/api/test/runs/" + run + "/events"), a.token);
  std::vector<std::string> types;
  json last;
  for (json e = reader.next(); !e.is_null(); e = reader.next()) {
    types.push_back(e["type"]);
    last = e;
  }
  std::vector<std::string> expected = row.written;
  expected.push_back("run.finished");
  EXPECT_EQ(types, expected);
  EXPECT_EQ(last["payload"], json::parse(R"({"status":"failed","errorCode":"TEST_FAILED"})"));
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, a.token).status, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunPlayer,
    ::testing::Values(FailingRun{"FirstStep", 1, {"run.started"}},
                      FailingRun{"MiddleStep", 2, {"run.started", "stage.updated"}},
                      FailingRun{"FinalWrite", 0, {"run.started", "stage.updated", "stage.updated"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever throws in a job, in its answer on the main context or in paced work stays there: the next job
// runs and requests are answered.
TEST(Jobs, ThrowingWorkNeverEndsTheService) {
  Stand s({}, 3600, [](Options& o) { o.workers = 1; });
  Account a = s.account("throws@example.cn");
  Context& ctx = s.ctx();
  const auto bound = std::chrono::seconds(10);

  ctx.jobs->submit([]() -> std::function<void()> { throw std::runtime_error("the job broke"); });
  ctx.jobs->submit([]() -> std::function<void()> { return [] { throw std::runtime_error("its answer broke"); }; });
  std::promise<void> next_job;
  ctx.jobs->submit([&]() -> std::function<void()> { return [&] { next_job.set_value(); }; });
  ASSERT_EQ(next_job.get_future().wait_for(bound), std::future_status::ready);

  std::promise<void> ticked;
  int ticks = 0;
  s.server().run_on_main([&] {
    repeat_on(ctx.main, 1, [&]() -> bool {
      if (++ticks == 1) ticked.set_value();
      throw std::runtime_error("the tick broke");
    });
  });
  ASSERT_EQ(ticked.get_future().wait_for(bound), std::future_status::ready);
  // Long enough for several more 1 ms ticks, had the throwing one not stopped its repetition.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  s.server().run_on_main([] {});
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(s.iam("GET", "/users/me", nullptr, a.token).status, 200);
}

}  // namespace
}  // namespace vemo::cloud::testing
