#include "main/consultation/consultation.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "core/records.h"
#include "main/consultation/analysis.h"
#include "main/consultation/summary.h"
#include "main/documents/documents.h"
#include "main/documents/written_documents.h"
#include "main/tasks/reminders.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

namespace {
const char* kTurnKind = "consultation_turn";
const char* kStateKind = "consultation";
const guint kAnalysisDelayMs = 1000;  // as a live service takes to answer
const int64_t kMostTurns = 100000;

Record consultation_workspace(Context& ctx, const std::string& tenant_id, const std::string& id, bool writing) {
  Record w = writing ? writable_workspace(ctx, tenant_id, id) : get_workspace(ctx, tenant_id, id);
  if (member(w.data, "kind") != "consultation") {
    throw errors::of(409, "WORKSPACE_KIND_MISMATCH", "这个工作区不是接谈工作区");
  }
  return w;
}

std::optional<Record> state_record(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  json list = ctx.records->list(tenant_id, kStateKind, workspace_id, Page{1, 1}).records;
  if (list.empty()) return std::nullopt;
  return ctx.records->get(tenant_id, kStateKind, list[0].value("id", ""));
}

Record ensure_state(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  if (auto s = state_record(ctx, tenant_id, workspace_id)) return *s;
  return ctx.records->create(tenant_id, kStateKind, workspace_id,
                             {{"fastLine", nullptr}, {"issues", json::array()}, {"finishedAt", nullptr},
                              {"summaryDocumentId", nullptr}});
}

std::vector<Record> turns_of(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  std::vector<Record> out;
  for (const json& t : ctx.records->list(tenant_id, kTurnKind, workspace_id, Page{1, kMostTurns}).records) {
    out.push_back(ctx.records->get(tenant_id, kTurnKind, t.value("id", "")));
  }
  return out;
}

json turn_json(const Record& t) {
  return {{"id", t.id},
          {"seq", member(t.data, "seq")},
          {"speaker", member(t.data, "speaker")},
          {"text", member(t.data, "text")},
          {"createdAt", iso_instant(t.created_at)},
          {"fastLineStatus", member(t.data, "fastLineStatus")}};
}

int year_in_china(Context& ctx) { return std::stoi(china_date(ctx.clock.now_ms()).substr(0, 4)); }

std::vector<TurnText> texts_of(const std::vector<Record>& turns) {
  std::vector<TurnText> out;
  for (const Record& t : turns) {
    out.push_back({member(t.data, "speaker").get<std::string>(), member(t.data, "text").get<std::string>()});
  }
  return out;
}

int64_t last_seq_of(const std::vector<Record>& turns) {
  int64_t last = 0;
  for (const Record& t : turns) last = std::max(last, member(t.data, "seq").get<int64_t>());
  return last;
}

struct Pending {
  Context* ctx;
  std::string tenant_id;
  std::string workspace_id;
};

// Writes an analysis of the turns up to `last_seq` on the main context; the workspace may be gone by now.
void store_analysis(Context& ctx, const std::string& tenant_id, const std::string& workspace_id, int64_t last_seq,
                    const ConsultationAnalysis& analysis) {
  try {
    Tx tx(ctx.db.conn());
    get_workspace(ctx, tenant_id, workspace_id);
    Record state = ensure_state(ctx, tenant_id, workspace_id);
    ctx.records->update(tenant_id, kStateKind, state.id, {{"fastLine", analysis.fast_line}, {"issues", analysis.issues}});
    for (const Record& t : turns_of(ctx, tenant_id, workspace_id)) {
      if (member(t.data, "fastLineStatus") == "pending" && member(t.data, "seq").get<int64_t>() <= last_seq) {
        ctx.records->update(tenant_id, kTurnKind, t.id, {{"fastLineStatus", "done"}});
      }
    }
    tx.commit();
  } catch (const ApiError&) {
    // Deleted meanwhile: nothing to show the analysis to.
  }
}

// Reads the turns on a worker, analyses them there, and stores the result back on the main context.
gboolean analyse_now(gpointer data) {
  auto p = std::shared_ptr<Pending>(static_cast<Pending*>(data));
  Context& ctx = *p->ctx;
  auto library = ctx.statutes;
  ctx.jobs->submit([p, library]() -> std::function<void()> {
    Context& ctx = *p->ctx;
    std::vector<Record> turns = turns_of(ctx, p->tenant_id, p->workspace_id);
    int64_t last_seq = last_seq_of(turns);
    auto analysis = std::make_shared<ConsultationAnalysis>(
        analyse_consultation(texts_of(turns), year_in_china(ctx), library.get()));
    return [p, last_seq, analysis] { store_analysis(*p->ctx, p->tenant_id, p->workspace_id, last_seq, *analysis); };
  });
  return G_SOURCE_REMOVE;
}

void schedule_analysis(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  GSource* src = g_timeout_source_new(kAnalysisDelayMs);
  g_source_set_callback(src, analyse_now, new Pending{&ctx, tenant_id, workspace_id}, nullptr);
  g_source_attach(src, ctx.main);
  g_source_unref(src);
}

// The summary document's id once the consultation is finished.
std::optional<std::string> summary_of(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  auto state = state_record(ctx, tenant_id, workspace_id);
  if (!state || !member(state->data, "finishedAt").is_string()) return std::nullopt;
  return member(state->data, "summaryDocumentId").get<std::string>();
}
}  // namespace

json consultation_state(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  consultation_workspace(ctx, tenant_id, workspace_id, false);
  json turns = json::array();
  for (const Record& t : turns_of(ctx, tenant_id, workspace_id)) turns.push_back(turn_json(t));
  auto state = state_record(ctx, tenant_id, workspace_id);
  auto key = [&](const char* name, json fallback) { return state ? member(state->data, name) : fallback; };
  return {{"turns", turns},
          {"fastLine", key("fastLine", nullptr)},
          {"issues", key("issues", json::array())},
          {"finishedAt", key("finishedAt", nullptr)},
          {"summaryDocumentId", key("summaryDocumentId", nullptr)}};
}

json add_turn(Context& ctx, const std::string& tenant_id, const std::string& workspace_id, const std::string& speaker,
              const std::string& text) {
  Tx tx(ctx.db.conn());
  consultation_workspace(ctx, tenant_id, workspace_id, true);
  if (summary_of(ctx, tenant_id, workspace_id)) {
    throw errors::of(409, "CONSULTATION_FINISHED", "接谈已结束，不能再记录新的一轮");
  }
  int64_t seq = 1;
  for (const Record& t : turns_of(ctx, tenant_id, workspace_id)) seq = std::max(seq, member(t.data, "seq").get<int64_t>() + 1);
  Record turn = ctx.records->create(tenant_id, kTurnKind, workspace_id,
                                    {{"seq", seq}, {"speaker", speaker}, {"text", text}, {"fastLineStatus", "pending"}});
  tx.commit();
  schedule_analysis(ctx, tenant_id, workspace_id);
  return turn_json(turn);
}

json finish_consultation(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                         const std::string& instructions) {
  Tx tx(ctx.db.conn());
  Record w = consultation_workspace(ctx, tenant_id, workspace_id, false);
  if (auto summary = summary_of(ctx, tenant_id, workspace_id)) {
    return {{"state", consultation_state(ctx, tenant_id, workspace_id)},
            {"document", documents::document_view(ctx, tenant_id, documents::get_document(ctx, tenant_id, *summary))}};
  }
  consultation_workspace(ctx, tenant_id, workspace_id, true);
  std::vector<Record> turns = turns_of(ctx, tenant_id, workspace_id);
  if (turns.empty()) throw errors::of(409, "CONSULTATION_EMPTY", "还没有记录任何一轮，不能结束接谈");
  // The summary reads every turn, the latest included, whatever the worker has got to.
  ConsultationAnalysis analysis = analyse_consultation(texts_of(turns), year_in_china(ctx), ctx.statutes.get());
  store_analysis(ctx, tenant_id, workspace_id, last_seq_of(turns), analysis);
  json document = documents::write_document(
      ctx, tenant_id,
      {{"workspace", workspace_id}, "consultation-summary", "接谈纪要 · " + member(w.data, "title").get<std::string>(),
       summary_contents(texts_of(turns), analysis, instructions), "结束接谈，生成纪要"});
  Record state = ensure_state(ctx, tenant_id, workspace_id);
  ctx.records->update(tenant_id, kStateKind, state.id,
                      {{"finishedAt", iso_instant(ctx.clock.now_ms())},
                       {"summaryDocumentId", member(document, "document").at("id")}});
  json out = {{"state", consultation_state(ctx, tenant_id, workspace_id)}, {"document", document}};
  tx.commit();
  return out;
}

}  // namespace vemo::cloud::main
