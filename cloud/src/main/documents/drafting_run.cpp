#include "main/documents/drafting_run.h"

#include <memory>

#include "core/errors.h"
#include "core/run_script.h"
#include "lib/text/utf8.h"
#include "main/documents/assembler.h"
#include "main/documents/documents.h"
#include "main/documents/firm_templates.h"
#include "main/documents/revise.h"
#include "main/documents/sections.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
// What a run plays, then commits: its steps, the new version and the final state.
struct Draft {
  Context* ctx;
  std::string tenant_id;
  std::string doc_id;
  std::string run_id;
  RunScript script;
  json sections;  // the version to commit
  std::string summary;
  std::optional<std::string> error_code;  // set: the run fails with it
};

json drafting_state(const std::string& status, const std::string& run_id, const std::optional<std::string>& code) {
  json error = nullptr;
  if (code) error = {{"code", *code}, {"message", *code == "RUN_CANCELLED" ? "起草已停止" : "起草失败"}};
  return {{"status", status}, {"runId", run_id}, {"error", error}};
}

void stage(Draft& p, const char* name) { p.script.push("stage.updated", {{"stage", name}}); }

// The section's text in two pieces cut on a character boundary, as it streams.
std::vector<std::string> pieces_of(const std::string& text) {
  if (text.empty()) return {};
  size_t half = utf8_prefix(text, text.size() / 2).size();
  if (half == 0) return {text};
  return {text.substr(0, half), text.substr(half)};
}

void write_section(Draft& p, const json& section, size_t index, size_t total, bool stream) {
  std::string key = section.value("key", "");
  p.script.push("section.started", {{"sectionKey", key}, {"index", index}, {"total", total}});
  if (stream) {
    for (const std::string& piece : pieces_of(content_text(section["content"]))) {
      p.script.push("section.delta", {{"sectionKey", key}, {"text", piece}});
    }
  }
  p.script.push("section.finalized", {{"section", section}});
}

const json* locked_section(const json& sections, const std::string& key) {
  for (const json& s : sections) {
    if (s.value("key", "") == key && s.value("locked", false)) return &s;
  }
  return nullptr;
}

std::string with_instruction(std::string summary, const std::string& instruction) {
  return instruction.empty() ? summary : summary + "：" + instruction;
}

void plan_document(Context& ctx, Draft& p, const Record& doc, const json& tmpl, const json& current,
                   const std::string& instructions) {
  json sources = json::array();
  p.sections = assembled_sections(ctx, p.tenant_id, doc, tmpl, doc.data.value("renderMode", "narrative"), current, &sources);
  p.script.push("run.started", json::object());
  stage(p, "context");
  stage(p, "plan");
  if (!sources.empty()) p.script.push("sources.updated", {{"sources", sources}});
  stage(p, "drafting");
  for (size_t i = 0; i < p.sections.size(); ++i) {
    write_section(p, p.sections[i], i, p.sections.size(), !p.sections[i].value("locked", false));
  }
  stage(p, "validate");
  stage(p, "render");
  stage(p, "finalize");
  p.summary = with_instruction(doc.data.value("currentVersionNo", 0) > 1 ? "AI 重新起草" : "AI 起草", instructions);
}

void plan_revision(Context& ctx, Draft& p, const Record& doc, const json* tmpl, const json& current,
                   const std::string& key, const std::string& instruction) {
  p.sections = current;
  json* target = nullptr;
  for (json& s : p.sections) {
    if (s.value("key", "") == key) target = &s;
  }
  if (!target) throw errors::not_found();
  json rebuilt = *target;
  if (const json* ts = template_section(tmpl, key)) {
    rebuilt = assemble_section(*ts, doc.data.value("renderMode", "narrative"), gather_facts(ctx, p.tenant_id, doc));
  }
  json content = revised_content((*target)["content"], instruction, rebuilt["content"]);
  if (content == rebuilt["content"]) (*target)["sourceIds"] = rebuilt["sourceIds"];
  (*target)["content"] = content;
  (*target)["generatedBy"] = "assembler";
  (*target)["narrativeOverride"] = false;
  validate_section(*target);
  p.script.push("run.started", json::object());
  stage(p, "context");
  stage(p, "drafting");
  write_section(p, *target, 0, 1, true);
  stage(p, "validate");
  stage(p, "finalize");
  p.summary = "AI 改写「" + target->value("title", "") + "」：" + instruction;
}

// What a reader sees of a version: each section's key, title, content and lock.
bool reads_the_same(const json& a, const json& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    for (const char* key : {"key", "title", "content", "locked"}) {
      if (member(a[i], key) != member(b[i], key)) return false;
    }
  }
  return true;
}

void commit(Draft& p) {
  Context& ctx = *p.ctx;
  if (p.error_code) {
    set_drafting(ctx, p.tenant_id, p.doc_id, drafting_state("failed", p.run_id, p.error_code));
    ctx.runs->finish(p.run_id, "failed", p.error_code);
    return;
  }
  // A run that changes nothing completes on the version there is, rather than writing its copy.
  json completed = drafting_state("completed", p.run_id, std::nullopt);
  Record doc = get_document(ctx, p.tenant_id, p.doc_id);
  Record updated = reads_the_same(p.sections, current_version(ctx, p.tenant_id, doc).data["sections"])
                       ? set_drafting(ctx, p.tenant_id, p.doc_id, completed)
                       : add_version(ctx, p.tenant_id, p.doc_id, p.sections, "ai", p.summary, std::nullopt,
                                     {{"drafting", completed}});
  ctx.runs->append(p.run_id, "document.finalized", {{"document", document_json(updated)}});
  ctx.runs->finish(p.run_id, "completed", std::nullopt);
}

}  // namespace

json assembled_sections(Context& ctx, const std::string& tenant_id, const Record& doc, const json& tmpl,
                        const std::string& render_mode, const json& current, json* sources) {
  CaseFacts facts = gather_facts(ctx, tenant_id, doc);
  const json& defs = tmpl["definition"]["sections"];
  // Only the facts section cites the statutes.
  bool cites = false;
  for (const json& ts : defs) cites = cites || ts.value("fill", "") == "facts";
  if (!cites) facts.statutes.clear();
  if (sources) *sources = sources_of(facts);
  json out = json::array();
  for (const json& ts : defs) {
    const json* kept = locked_section(current, ts.value("key", ""));
    bool fits = kept && kind_of((*kept)["content"]) == section_kind(ts, render_mode);
    out.push_back(fits ? *kept : assemble_section(ts, render_mode, facts));
  }
  return out;
}

Record start_drafting(Context& ctx, const std::string& tenant_id, const Record& doc, const DraftingRequest& request,
                      std::optional<int64_t> expected_version) {
  auto draft = std::make_shared<Draft>();
  draft->ctx = &ctx;
  draft->tenant_id = tenant_id;
  draft->doc_id = doc.id;
  const json& id = member(doc.data, "templateId");
  auto found = id.is_string() ? any_template(ctx, tenant_id, id.get<std::string>()) : std::nullopt;
  const json* tmpl = found ? &*found : nullptr;
  json current = current_version(ctx, tenant_id, doc).data["sections"];
  if (request.section_key) {
    plan_revision(ctx, *draft, doc, tmpl, current, *request.section_key, request.instruction);
  } else if (tmpl) {
    plan_document(ctx, *draft, doc, *tmpl, current, request.instruction);
  } else {
    draft->script.steps = {{"run.started", json::object()}, {"stage.updated", {{"stage", "context"}}}};
    draft->error_code = "TEMPLATE_INVALID";
  }

  Tx tx(ctx.db.conn());
  Record run = ctx.records->create(tenant_id, kDraftingRunKind, doc.id,
                                   {{"sectionKey", request.section_key ? json(*request.section_key) : json(nullptr)},
                                    {"instruction", request.instruction}});
  Record updated = ctx.records->update(tenant_id, kDocumentKind, doc.id,
                                       {{"drafting", drafting_state("requested", run.id, std::nullopt)}},
                                       expected_version);
  ctx.runs->open(run.id, tenant_id, "drafting");
  tx.commit();
  draft->run_id = run.id;
  Playback playback;
  playback.run_id = run.id;
  playback.script = std::move(draft->script);
  playback.after_step = [draft](const RunStep& step) {
    if (step.type == "run.started") {
      set_drafting(*draft->ctx, draft->tenant_id, draft->doc_id, drafting_state("running", draft->run_id, std::nullopt));
    }
  };
  // A document deleted meanwhile makes the commit throw: the run then fails without a version.
  playback.finish = [draft] { commit(*draft); };
  // The first event follows a tick later, so the answer to the request goes out first.
  play(ctx, std::move(playback), static_cast<unsigned>(ctx.options.drafting_step_ms), FirstStep::after_one_interval);
  return updated;
}

Record get_drafting_run(Context& ctx, const std::string& tenant_id, const Record& doc, const std::string& run_id) {
  auto run = ctx.records->find(tenant_id, kDraftingRunKind, run_id);
  if (!run || run->container != doc.id) throw errors::not_found();
  return *run;
}

void stop_drafting(Context& ctx, const std::string& tenant_id, const Record& doc, const Record& run) {
  if (!run_is_open(*ctx.runs, run.id)) return;
  set_drafting(ctx, tenant_id, doc.id, drafting_state("failed", run.id, std::string("RUN_CANCELLED")));
  ctx.runs->finish(run.id, "failed", std::string("RUN_CANCELLED"));
}

}  // namespace vemo::cloud::main::documents
