#include "ai/chat_runs.h"

#include <memory>

#include "ai/answer.h"
#include "ai/conversations.h"
#include "ai/material_index.h"
#include "core/errors.h"
#include "core/run_script.h"
#include "core/runlog.h"
#include "core/ticks.h"
#include "main/files/files.h"
#include "main/materials/materials.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::ai {

namespace {
constexpr int64_t kRateWindowMs = 60 * 1000;

// What the main context writes, one step per tick, then the final state.
struct Playback {
  Context* ctx;
  std::string tenant_id;
  std::string run_id;
  std::string message_id;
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
  Db& db = ctx.db.conn();
  if (run.matter_id) {
    auto materials = db.query(
        "SELECT id, json_extract(data, '$.title'), json_extract(data, '$.fileId') FROM records WHERE tenant_id = ? AND "
        "kind = 'material' AND container = ? AND deleted_at IS NULL ORDER BY seq",
        run.tenant_id, "matter:" + *run.matter_id);
    while (materials.step()) {
      std::string id = materials.text(0), title = materials.text(1);
      seen_files.push_back(materials.text(2));
      auto chunks = db.query("SELECT text FROM material_chunks WHERE material_id = ? ORDER BY ordinal", id);
      while (chunks.step()) out.push_back({title, chunks.text(0), {{"materialId", id}}});
    }
  }
  for (const std::string& file_id : run.file_ids) {
    if (std::find(seen_files.begin(), seen_files.end(), file_id) != seen_files.end()) continue;
    auto file = main::find_file(ctx, run.tenant_id, file_id);
    if (!file || !file->extracted_text) continue;
    for (std::string& chunk : chunks_of(*file->extracted_text)) out.push_back({file->filename, chunk, {{"fileId", file_id}}});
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

void fail_with(Playback& p, const std::string& code) {
  p.script.steps = {{"run.started", json::object()}, {"stage.updated", {{"stage", "triage"}}}};
  p.status = "failed";
  p.error_code = code;
}

void answer_into(Playback& p, const Answer& a) {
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

// One tick: the next event, or the final state. False once the run has ended (here or elsewhere).
bool play(Playback& p) {
  Context& ctx = *p.ctx;
  if (!run_is_open(*ctx.runs, p.run_id)) return false;  // stopped, superseded or deleted meanwhile
  if (p.script.write_next(*ctx.runs, p.run_id)) return true;
  if (p.status == "completed") {
    ctx.records->update(p.tenant_id, kMessageKind, p.message_id, {{"text", p.text}, {"answer", p.answer}});
  }
  ctx.runs->finish(p.run_id, p.status, p.error_code);
  return false;
}

// The first step at once, the rest a tick apart.
void schedule(std::unique_ptr<Playback> playback) {
  if (!play(*playback)) return;
  GMainContext* main = playback->ctx->main;
  repeat_on(main, kEventGapMs, [p = std::shared_ptr<Playback>(std::move(playback))] { return play(*p); });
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

  auto playback = std::make_unique<Playback>();
  playback->ctx = &ctx;
  playback->tenant_id = run.tenant_id;
  playback->run_id = rec.id;
  playback->message_id = assistant.id;
  if (runs_started_recently(ctx, run.user_id) > kRunsPerMinute) {
    fail_with(*playback, "RATE_LIMITED");
    schedule(std::move(playback));
    return rec;
  }
  auto library = ctx.statutes;
  ctx.jobs->submit([&ctx, run, library, p = std::shared_ptr<Playback>(playback.release())]() -> std::function<void()> {
    if (!library) {
      fail_with(*p, "RETRIEVAL_FAILED");
    } else if (sent_text_chars(ctx, run) > kContextBudgetChars) {
      fail_with(*p, "CONTEXT_TOO_LONG");
    } else {
      GroundedEngine engine(library);
      answer_into(*p, engine.answer(Question{run.question, passages_of(ctx, run)}));
    }
    return [p] { schedule(std::make_unique<Playback>(std::move(*p))); };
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
