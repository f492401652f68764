#include "main/documents/contract_reviews.h"

#include "core/errors.h"
#include "core/ticks.h"
#include "main/documents/documents.h"
#include "main/documents/redline.h"
#include "main/documents/templates.h"
#include "main/files/files.h"
#include "main/materials/materials.h"
#include "main/files/recognition.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr const char* kRedlineTemplate = "contract-redline";
constexpr int64_t kStepsPerStage = 4;
// How long a review waits for its file's text before it gives up, in drafting steps.
constexpr int kMaxTextWaits = 2400;

std::string lookup_of(const std::string& workspace_id) { return "contract-review:" + workspace_id; }

std::optional<Record> find_review(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  auto r = ctx.records->find_by_lookup(kReviewKind, lookup_of(workspace_id));
  if (!r || r->tenant_id != tenant_id || r->deleted_at) return std::nullopt;
  return r;
}

bool live(const std::string& stage) { return stage == "extracting" || stage == "drafting"; }

std::string text_key(const Record& r, const char* key) {
  const json& v = member(r.data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

struct Work {
  Context* ctx;
  std::string tenant_id;
  std::string review_id;
  int waits = 0;
};

void after_steps(Context& ctx, const Work& work, bool (*step)(Work&));

void set_stage(Context& ctx, const Work& w, const std::string& stage, const json& more = json::object()) {
  json patch = more;
  patch["stage"] = stage;
  ctx.records->update(w.tenant_id, kReviewKind, w.review_id, patch);
}

// Where a new redline goes: the review's workspace, or the case it was attached to before the redline was
// written (a review started from a case's documents tab is attached at once).
ContainerRef redline_container(Context& ctx, const std::string& tenant_id, const Record& review) {
  Record workspace = get_workspace(ctx, tenant_id, text_key(review, "workspaceId"));
  const json& matter = member(workspace.data, "attachedMatterId");
  if (matter.is_string()) return {"matter", matter.get<std::string>()};
  return {"workspace", workspace.id};
}

// Writes the redline as a new version of the review's document, made on first use.
void write_redline(Context& ctx, const Work& w, const Record& review) {
  const json* tmpl = find_template(kRedlineTemplate);
  std::string doc_id = text_key(review, "documentId");
  std::string title = text_key(review, "title");
  if (doc_id.empty()) {
    NewDocument doc{redline_container(ctx, w.tenant_id, review), "contract-redline", review.data.value("stance", "neutral"),
                    title + " · 红线稿", "narrative", std::nullopt, {}};
    doc_id = create_document(ctx, w.tenant_id, doc, *tmpl).id;
  }
  RedlineRequest request{title, text_key(review, "_text"), review.data.value("stance", "neutral"),
                         review.data.value("presetKey", "standard"), text_key(review, "instructions")};
  std::string preset_label = request.preset == "strict" ? "严格" : "常规";
  add_version(ctx, w.tenant_id, doc_id, redline_sections(request), "ai", "按「" + preset_label + "」口径审查",
              std::nullopt, {{"drafting", {{"status", "completed"}, {"runId", nullptr}, {"error", nullptr}}}});
  set_stage(ctx, w, "ready", {{"documentId", doc_id}, {"error", nullptr}});
}

// Each step answers whether it wants to run again.
bool draft_step(Work& w) {
  Context& ctx = *w.ctx;
  try {
    auto review = ctx.records->find(w.tenant_id, kReviewKind, w.review_id);
    if (review && review->data.value("stage", "") == "drafting") write_redline(ctx, w, *review);
  } catch (const ApiError&) {
    // The workspace or the document went away meanwhile: nothing left to write into.
  }
  return false;
}

bool extract_step(Work& w) {
  Context& ctx = *w.ctx;
  auto review = ctx.records->find(w.tenant_id, kReviewKind, w.review_id);
  if (!review || review->data.value("stage", "") != "extracting") return false;
  std::string text = text_key(*review, "_text");
  if (std::string file_id = text_key(*review, "fileId"); !file_id.empty()) {
    auto file = find_file(ctx, w.tenant_id, file_id);
    if (file && (file->recognition_running() || file->ocr_status == "pending") && ++w.waits < kMaxTextWaits) {
      if (file->ocr_status == "pending") request_recognition(ctx, *file);
      return true;
    }
    text = file && file->extracted_text ? *file->extracted_text : "";
  }
  if (trim(text).empty()) {
    set_stage(ctx, w, "failed", {{"error", "合同里没有识别出文字"}});
    return false;
  }
  json more = {{"_text", text}};
  if (text_key(*review, "title").empty()) more["title"] = first_line(text);
  set_stage(ctx, w, "drafting", more);
  after_steps(ctx, w, draft_step);
  return false;
}

void after_steps(Context& ctx, const Work& work, bool (*step)(Work&)) {
  repeat_on(ctx.main, static_cast<unsigned>(ctx.options.drafting_step_ms * kStepsPerStage),
            [w = work, step]() mutable { return step(w); });
}

json entry_of(Context& ctx, const std::string& tenant_id, const Record& review) {
  Record workspace = get_workspace(ctx, tenant_id, text_key(review, "workspaceId"));
  std::string doc_id = text_key(review, "documentId");
  return {{"workspace", workspace.to_json()},
          {"documentId", doc_id.empty() ? json(nullptr) : json(doc_id)},
          {"stage", review.data.value("stage", "failed")},
          {"error", member(review.data, "error")}};
}
}  // namespace

Record create_review(Context& ctx, const std::string& tenant_id, const NewReview& review) {
  std::optional<StoredFile> file;
  if (review.file_id) file = get_confirmed_file(ctx, tenant_id, *review.file_id);
  std::string title = review.title.value_or("");
  if (title.empty() && review.text) title = first_line(*review.text);
  if (title.empty() && file) title = file->filename.substr(0, file->filename.rfind('.'));
  if (title.empty()) title = "合同审查";

  Tx tx(ctx.db.conn());
  Record workspace = create_workspace(ctx, tenant_id, "contract-review", title);
  json material = nullptr;
  if (file) material = add_material(ctx, tenant_id, {"workspace", workspace.id}, *file, file->filename, nullptr).id;
  Record rec = ctx.records->create(tenant_id, kReviewKind, workspace.id,
                                   {{"workspaceId", workspace.id},
                                    {"stage", "extracting"},
                                    {"error", nullptr},
                                    {"documentId", nullptr},
                                    {"materialId", material},
                                    {"fileId", review.file_id ? json(*review.file_id) : json(nullptr)},
                                    {"title", title},
                                    {"stance", review.stance},
                                    {"presetKey", review.preset},
                                    {"instructions", review.instructions},
                                    {"_text", review.text.value_or("")}},
                                   lookup_of(workspace.id));
  tx.commit();
  after_steps(ctx, Work{&ctx, tenant_id, rec.id}, extract_step);
  return workspace;
}

json review_json(Context& ctx, const std::string& tenant_id, const std::string& workspace_id) {
  Record workspace = get_workspace(ctx, tenant_id, workspace_id);
  auto review = find_review(ctx, tenant_id, workspace.id);
  if (!review) throw errors::not_found();
  json out = entry_of(ctx, tenant_id, *review);
  out.erase("documentId");
  out["material"] = nullptr;
  if (std::string id = text_key(*review, "materialId"); !id.empty()) {
    if (auto m = ctx.records->find(tenant_id, "material", id)) out["material"] = material_json(ctx, *m);
  }
  out["document"] = nullptr;
  if (std::string id = text_key(*review, "documentId"); !id.empty()) {
    if (auto doc = ctx.records->find(tenant_id, kDocumentKind, id)) out["document"] = document_view(ctx, tenant_id, *doc);
  }
  return out;
}

Listing review_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  Listing out;
  std::vector<json> entries;
  for (const Record& review : ctx.records->all_recent(tenant_id, kReviewKind)) {
    try {
      entries.push_back(entry_of(ctx, tenant_id, review));
    } catch (const ApiError&) {
      // Its workspace is in the recycle bin.
    }
  }
  out.total = static_cast<int64_t>(entries.size());
  for (size_t i = page.offset(); i < entries.size() && out.records.size() < static_cast<size_t>(page.size); ++i) {
    out.records.push_back(entries[i]);
  }
  return out;
}

json redraft_review(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                    const std::string& preset, const std::string& instructions) {
  Record workspace = writable_workspace(ctx, tenant_id, workspace_id);
  auto review = find_review(ctx, tenant_id, workspace.id);
  if (!review) throw errors::not_found();
  std::string stage = review->data.value("stage", "");
  if (live(stage)) throw errors::of(409, "REVIEW_IN_PROGRESS", "审查还在进行，稍后再试");
  // A review that failed for want of text tries its file again; one with text goes straight to drafting.
  std::string next = text_key(*review, "_text").empty() ? "extracting" : "drafting";
  ctx.records->update(tenant_id, kReviewKind, review->id,
                      {{"stage", next}, {"error", nullptr}, {"presetKey", preset}, {"instructions", instructions}});
  after_steps(ctx, Work{&ctx, tenant_id, review->id}, next == "drafting" ? draft_step : extract_step);
  return review_json(ctx, tenant_id, workspace.id);
}

}  // namespace vemo::cloud::main::documents
