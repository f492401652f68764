#include "ai/chat_runs.h"

#include <memory>

#include "ai/answer.h"
#include "ai/conversations.h"
#include "core/errors.h"
#include "core/guard.h"
#include "core/run_script.h"
#include "core/runlog.h"
#include "lib/text/utf8.h"
#include "main/files/files.h"
#include "main/materials/material_index.h"

namespace vemo::cloud::ai {

namespace {
constexpr int64_t kRateWindowMs = 60 * 1000;

// What the worker works out: the steps to play, then the final state.
struct Outcome {
  RunScript script;
  std::string status;  // the final one
  std::optional<std::string> error_code;
  std::string text;
  json answer;  // null unless completed
};

std::string text_so_far(Context& ctx, const std::string& run_id) {
  auto st = ctx.db.conn().query(
      "SELECT json_extract(payload, '$.text') FROM run_events WHERE run_id = ? AND type = 'content.delta' ORDER BY seq",
      run_id);
  std::string text;
  while (st.step()) text += st.text(0);
  return text;
}

int64_t runs_started_recently(Context& ctx, const std::string& user_id) {
  auto st = ctx.db.conn().query(
      "SELECT count(*) FROM records WHERE kind = ? AND json_extract(data, '$.userId') = ? AND created_at > ?", kRunKind,
      user_id, ctx.clock.now_ms() - kRateWindowMs);
  st.step();
  return st.integer(0);
}

// The case's material chunks and the sent files' recognised text, read on a worker.
std::vector<Passage> passages_of(Context& ctx, const NewRun& run) {
  std::vector<Passage> out;
  std::vector<std::string> seen_files;
  if (run.matter_id) {
    for (main::IndexedMaterial& m : main::indexed_materials(ctx, run.tenant_id, {"matter", *run.matter_id})) {
      seen_files.push_back(m.file_id);
      for (std::string& chunk : m.chunks) out.push_back({m.title, std::move(chunk), {{"materialId", m.id}}});
    }
  }
  for (const std::string& file_id : run.file_ids) {
    if (std::find(seen_files.begin(), seen_files.end(), file_id) != seen_files.end()) continue;
    auto file = main::find_file(ctx, run.tenant_id, file_id);
    if (!file || !file->extracted_text) continue;
    for (std::string& chunk : main::chunks_of(*file->extracted_text)) {
      out.push_back({file->filename, chunk, {{"fileId", file_id}}});
    }
  }
  return out;
}

size_t sent_text_chars(Context& ctx, const NewRun& run) {
  size_t chars = utf8_char_count(run.question);
  for (const std::string& file_id : run.file_ids) {
    auto file = main::find_file(ctx, run.tenant_id, file_id);
    if (file && file->extracted_text) chars += utf8_char_count(*file->extracted_text);
  }
  return chars;
}

void fail_with(Outcome& p, const std::string& code) {
  p.script.steps = {{"run.started", json::object()}, {"stage.updated", {{"stage", "triage"}}}};
  p.status = "failed";
  p.error_code = code;
}

void answer_into(Outcome& p, const Answer& a) {
  p.script.steps = {{"run.started", json::object()},
                    {"stage.updated", {{"stage", "triage"}}},
                    {"stage.updated", {{"stage", "retrieval"}}},
                    {"sources.updated", {{"sources", a.sources}}},
                    {"stage.updated", {{"stage", "reason"}}},
                    {"stage.updated", {{"stage", "answer"}}}};
  for (size_t i = 0; i < a.paragraphs.size(); ++i) {
    std::string piece = a.paragraphs[i] + (i + 1 < a.paragraphs.size() ? "\n\n" : "");
    p.script.push("content.delta", {{"channel", "text"}, {"text", piece}});
  }
  p.text = a.text();
  p.answer = {{"text", p.text}, {"sources", a.sources}, {"questions", a.questions}, {"validation", a.validation}};
  p.script.push("answer.finalized", p.answer);
  p.status = "completed";
}

// The first step at once, the rest kEventGapMs apart; a completed answer is committed to the assistant
// message before the run finishes.
void schedule(Context& ctx, const Record& run, Outcome outcome) {
  Playback playback;
  playback.run_id = run.id;
  playback.script = std::move(outcome.script);
  playback.failure_code = "UNAVAILABLE";
  playback.finish = [&ctx, tenant_id = run.tenant_id, run_id = run.id,
                     message_id = run.data.value("assistantMessageId", ""), o = std::move(outcome)] {
    if (o.status == "completed") {
      ctx.records->update(tenant_id, kMessageKind, message_id, {{"text", o.text}, {"answer", o.answer}});
    }
    ctx.runs->finish(run_id, o.status, o.error_code);
  };
  play(ctx, std::move(playback), kEventGapMs, FirstStep::at_once);
}

json run_json(Context& ctx, const Record& run) {
  json out = {{"id", run.id},
              {"conversationId", run.container},
              {"userMessageId", run.data.value("userMessageId", "")},
              {"assistantMessageId", run.data.value("assistantMessageId", "")},
              {"createdAt", iso_instant(run.created_at)}};
  auto state = ctx.runs->state(run.id);
  out["status"] = state ? state->status : "failed";
  out["errorCode"] = state && state->error_code ? json(*state->error_code) : json(nullptr);
  out["finishedAt"] = state && state->finished_at ? json(iso_instant(*state->finished_at)) : json(nullptr);
  return out;
}
}  // namespace

Record start_run(Context& ctx, const NewRun& run) {
  Record assistant = add_message(ctx, run.tenant_id, run.conversation_id,
                                 {{"role", "assistant"}, {"text", ""}, {"answer", nullptr}, {"runId", nullptr}});
  Record rec = ctx.records->create(run.tenant_id, kRunKind, run.conversation_id,
                                   {{"userId", run.user_id},
                                    {"userMessageId", run.user_message_id},
                                    {"assistantMessageId", assistant.id},
                                    {"_question", run.question},
                                    {"_fileIds", run.file_ids},
                                    {"_matterId", run.matter_id ? json(*run.matter_id) : json(nullptr)}});
  ctx.records->update(run.tenant_id, kMessageKind, assistant.id, {{"runId", rec.id}});
  ctx.runs->open(rec.id, run.tenant_id, "chat");

  if (runs_started_recently(ctx, run.user_id) > kRunsPerMinute) {
    Outcome limited;
    fail_with(limited, "RATE_LIMITED");
    schedule(ctx, rec, std::move(limited));
    return rec;
  }
  auto library = ctx.statutes;
  ctx.jobs->submit([&ctx, run, rec, library]() -> std::function<void()> {
    auto outcome = std::make_shared<Outcome>();
    bool answered = run_guarded("a chat answer", [&] {
      if (!library) {
        fail_with(*outcome, "RETRIEVAL_FAILED");
      } else if (sent_text_chars(ctx, run) > kContextBudgetChars) {
        fail_with(*outcome, "CONTEXT_TOO_LONG");
      } else {
        GroundedEngine engine(library);
        answer_into(*outcome, engine.answer(Question{run.question, passages_of(ctx, run)}));
      }
    });
    if (!answered) fail_with(*outcome, "UNAVAILABLE");
    return [&ctx, rec, outcome] { schedule(ctx, rec, std::move(*outcome)); };
  });
  return rec;
}

Record get_run(Context& ctx, const std::string& tenant_id, const std::string& conversation_id,
               const std::string& run_id) {
  auto run = ctx.records->find(tenant_id, kRunKind, run_id);
  if (!run || run->container != conversation_id) throw errors::not_found();
  return *run;
}

void end_run(Context& ctx, const Record& run, const std::string& status) {
  if (!run_is_open(*ctx.runs, run.id)) return;
  std::string message_id = run.data.value("assistantMessageId", "");
  ctx.records->update(run.tenant_id, kMessageKind, message_id, {{"text", text_so_far(ctx, run.id)}});
  ctx.runs->finish(run.id, status, std::nullopt);
}

void stop_conversation_runs(Context& ctx, const std::string& tenant_id, const std::string& conversation_id) {
  auto st = ctx.db.conn().query(
      "SELECT r.id FROM records r JOIN runs ON runs.id = r.id WHERE r.tenant_id = ? AND r.kind = ? AND r.container = ? "
      "AND runs.finished_at IS NULL",
      tenant_id, kRunKind, conversation_id);
  std::vector<std::string> live;
  while (st.step()) live.push_back(st.text(0));
  for (const std::string& id : live) end_run(ctx, get_run(ctx, tenant_id, conversation_id, id), "stopped");
}

json run_view(Context& ctx, const Record& run) {
  auto message = find_message(ctx, run.tenant_id, run.data.value("assistantMessageId", ""));
  return {{"run", run_json(ctx, run)}, {"message", message ? message_json(*message) : json(nullptr)}};
}

}  // namespace vemo::cloud::ai
