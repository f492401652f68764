#include "core/body.h"
#include "core/db.h"
#include "core/errors.h"
#include "main/documents/markers.h"
#include "main/materials/analyses.h"
#include "main/matters/matters.h"
#include "main/overview/case_inputs.h"
#include "main/overview/handlers.h"
#include "main/overview/overview_content.h"
#include "main/overview/overview_store.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kMaxParagraphChars = 20000;

// Once every material of the case is analysed, an overview is queued by itself.
bool all_analysed(const CaseInputs& in) {
  if (in.materials.empty()) return false;
  for (const json& entry : in.materials) {
    std::string status = member(member(entry, "analysis"), "status").is_string()
                             ? entry["analysis"]["status"].get<std::string>()
                             : std::string();
    if (status != "completed" && status != "failed") return false;
  }
  return true;
}

json view_of(const std::optional<Record>& overview, const std::string& current_hash) {
  json out = {{"stale", false}, {"currentInputHash", current_hash}};
  if (overview) {
    json o = overview_json(*overview);
    const json& hash = member(overview->data, "inputHash");
    out["stale"] = member(overview->data, "status") == "ready" && hash.is_string() && hash != current_hash;
    out["overview"] = o;
  }
  return out;
}

Record ready_overview(Request& r, const std::string& matter_id) {
  auto o = find_overview(r.ctx, r.tenant_id, matter_id);
  if (!o) throw errors::of(404, "NOT_FOUND", "案情概览还没有生成");
  Record settled = settled_overview(r.ctx, r.tenant_id, *o);
  if (generating(settled)) throw errors::of(409, "OVERVIEW_GENERATING", "概览生成中，请稍后再改");
  return settled;
}

// The export (and the 办案小结 drawn from it) reads the citations' words; its markers stay in the app.
std::string markdown_of(const json& o) {
  std::string md = "# 案情概览\n";
  for (const json& p : o.value("paragraphs", json::array())) {
    md += "\n## " + p.value("title", "") + "\n\n" + documents::without_markers(p.value("text", "")) + "\n";
  }
  if (!o.value("issues", json::array()).empty()) {
    md += "\n## 争议焦点清单\n\n";
    int n = 0;
    for (const json& i : o["issues"]) md += std::to_string(++n) + ". " + i.value("title", "") + "：" + documents::without_markers(i.value("text", "")) + "\n";
  }
  return md;
}
}  // namespace

Response get_matter_overview(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  CaseInputs in = case_inputs(r.ctx, r.tenant_id, matter.id);
  auto o = find_overview(r.ctx, r.tenant_id, matter.id);
  if (!o && all_analysed(in)) o = queue_generation(r.ctx, r.tenant_id, matter.id);
  if (o) o = settled_overview(r.ctx, r.tenant_id, *o);
  return Response::of(view_of(o, overview_input_hash(in)));
}

Response regenerate_matter_overview(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Fields f(r.body_json());
  f.boolean("force", false);
  f.check();
  if (auto o = find_overview(r.ctx, r.tenant_id, matter.id); o && generating(settled_overview(r.ctx, r.tenant_id, *o))) {
    throw errors::of(409, "OVERVIEW_GENERATING", "概览生成中，请稍候");
  }
  Record queued = queue_generation(r.ctx, r.tenant_id, matter.id);
  return Response::of({{"overview", overview_json(queued)}, {"queued", true}});
}

Response patch_matter_overview(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  const json& body = r.body_json();
  Fields f(body);
  auto version = f.integer("version", true, 0, INT64_MAX);
  const json& changes = member(body, "paragraphs");
  if (!changes.is_array() || changes.empty()) f.add("paragraphs", "Expected array of at least 1 item");
  f.check();
  Record o = ready_overview(r, matter.id);
  if (o.version != *version) throw errors::version_conflict();
  json content = o.data;
  json& paragraphs = content["paragraphs"];
  for (size_t i = 0; i < changes.size(); ++i) {
    Fields c(changes[i], "paragraphs." + std::to_string(i));
    auto id = c.line("id", true, 64);
    auto text = changes[i].contains("text") ? c.text("text", true, kMaxParagraphChars) : std::nullopt;
    auto locked = changes[i].contains("locked") ? c.boolean("locked", true) : std::nullopt;
    if (id && !text && !locked && c.ok()) c.add("paragraphs." + std::to_string(i), "需要 text 或 locked");
    json* target = nullptr;
    for (json& p : paragraphs) {
      if (id && p.value("sourceId", "") == *id) target = &p;
    }
    if (id && !target) c.add("paragraphs." + std::to_string(i) + ".id", "没有这个段落");
    if (!c.ok()) c.check();
    if (text) (*target)["text"] = *text;
    if (locked) (*target)["locked"] = *locked;
  }
  Tx tx(r.ctx.db.conn());
  Record saved = save_version(r.ctx, r.tenant_id, o, content, "user", o.version);
  tx.commit();
  return Response::of(overview_json(saved));
}

Response list_overview_versions(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of({{"versions", versions_of(r.ctx, r.tenant_id, matter.id)}});
}

Response restore_overview_version(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  const std::string& n = r.param("versionNo");
  if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) throw errors::not_found();
  Record o = ready_overview(r, matter.id);
  json content = version_content(r.ctx, r.tenant_id, matter.id, std::stoll(n));
  Tx tx(r.ctx.db.conn());
  Record restored = save_version(r.ctx, r.tenant_id, o, content, "system", std::nullopt);
  tx.commit();
  return Response::of(overview_json(restored));
}

Response matter_overview_markdown(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  Record o = ready_overview(r, matter.id);
  return Response::of({{"markdown", markdown_of(o.data)}});
}

}  // namespace vemo::cloud::main
