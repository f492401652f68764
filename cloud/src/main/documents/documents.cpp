#include "main/documents/documents.h"

#include "core/errors.h"
#include "main/documents/firm_templates.h"
#include "main/documents/sections.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

namespace {
std::string version_lookup(const std::string& doc_id, int64_t n) { return "doc-version:" + doc_id + ":" + std::to_string(n); }

std::string text_of(const Record& r, const char* key) {
  const json& v = member(r.data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// A document record's JSON as clients read it: the drafting status instead of the drafting state.
void shape_document(json& out) {
  const json& drafting = member(out, "drafting");
  out["draftingStatus"] = drafting.is_object() ? drafting.value("status", "idle") : "idle";
  out.erase("drafting");
  out.erase("partyIds");
}

std::optional<json> template_of(Context& ctx, const std::string& tenant_id, const Record& doc) {
  const json& id = member(doc.data, "templateId");
  if (!id.is_string()) return std::nullopt;
  const json& v = member(doc.data, "templateVersion");
  return any_template(ctx, tenant_id, id.get<std::string>(),
                      v.is_number_integer() ? std::optional<int64_t>(v.get<int64_t>()) : std::nullopt);
}
}  // namespace

Record create_document(Context& ctx, const std::string& tenant_id, const NewDocument& doc, const json& tmpl) {
  json data = {{"title", doc.title},
               {"form", doc.form},
               {"stance", doc.stance},
               {"renderMode", doc.render_mode},
               {"status", "draft"},
               {"currentVersionNo", 0},
               {"templateId", tmpl.value("templateId", "")},
               {"templateVersion", tmpl.value("version", int64_t{1})},
               {"containerType", doc.container.type},
               {"containerId", doc.container.id},
               {"causeCode", doc.cause_code ? json(*doc.cause_code) : json(nullptr)},
               {"partyIds", doc.party_ids},
               {"drafting", {{"status", "idle"}, {"runId", nullptr}, {"error", nullptr}}}};
  Tx tx(ctx.db.conn());
  Record created = ctx.records->create(tenant_id, kDocumentKind, doc.container.key(), data);
  Record out = add_version(ctx, tenant_id, created.id, skeleton_sections(tmpl, doc.render_mode), "system", "模板骨架");
  tx.commit();
  return out;
}

Record get_document(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Record doc = ctx.records->get(tenant_id, kDocumentKind, id);
  check_container(ctx, tenant_id, document_container(doc));
  return doc;
}

Record writable_document(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Record doc = ctx.records->get(tenant_id, kDocumentKind, id);
  check_writable_container(ctx, tenant_id, document_container(doc));
  return doc;
}

ContainerRef document_container(const Record& doc) { return {text_of(doc, "containerType"), text_of(doc, "containerId")}; }

Listing document_page(Context& ctx, const std::string& tenant_id, const ContainerRef& container, const Page& page) {
  Listing l = ctx.records->list_recent(tenant_id, kDocumentKind, container.key(), page);
  for (json& r : l.records) shape_document(r);
  return l;
}

Record get_version(Context& ctx, const std::string& tenant_id, const Record& doc, int64_t version_no) {
  auto v = ctx.records->find_by_lookup(kVersionKind, version_lookup(doc.id, version_no));
  if (!v || v->tenant_id != tenant_id) throw errors::not_found();
  return *v;
}

Record current_version(Context& ctx, const std::string& tenant_id, const Record& doc) {
  return get_version(ctx, tenant_id, doc, doc.data.value("currentVersionNo", int64_t{1}));
}

Listing version_page(Context& ctx, const std::string& tenant_id, const Record& doc, const Page& page) {
  Listing l = ctx.records->list(tenant_id, kVersionKind, doc.id, page, true);
  for (json& r : l.records) r.erase("sections");
  return l;
}

std::vector<Record> all_versions(Context& ctx, const std::string& tenant_id, const Record& doc) {
  std::vector<Record> out;
  int64_t n = doc.data.value("currentVersionNo", int64_t{0});
  for (int64_t i = 1; i <= n; ++i) out.push_back(get_version(ctx, tenant_id, doc, i));
  return out;
}

Record add_version(Context& ctx, const std::string& tenant_id, const std::string& doc_id, const json& sections,
                   const std::string& author_kind, const std::string& change_summary, std::optional<int64_t> expected,
                   const json& more) {
  Tx tx(ctx.db.conn());
  Record doc = ctx.records->get(tenant_id, kDocumentKind, doc_id);
  int64_t n = doc.data.value("currentVersionNo", int64_t{0}) + 1;
  json patch = more;
  patch["currentVersionNo"] = n;
  Record updated = ctx.records->update(tenant_id, kDocumentKind, doc_id, patch, expected);
  ctx.records->create(tenant_id, kVersionKind, doc_id,
                      {{"versionNo", n}, {"authorKind", author_kind}, {"changeSummary", change_summary}, {"sections", sections}},
                      version_lookup(doc_id, n));
  tx.commit();
  return updated;
}

json drafting_of(const Record& doc) {
  const json& d = member(doc.data, "drafting");
  return d.is_object() ? d : json{{"status", "idle"}, {"runId", nullptr}, {"error", nullptr}};
}

bool drafting_live(const Record& doc) {
  std::string status = drafting_of(doc).value("status", "");
  return status == "requested" || status == "running";
}

Record set_drafting(Context& ctx, const std::string& tenant_id, const std::string& doc_id, const json& drafting) {
  return ctx.records->update(tenant_id, kDocumentKind, doc_id, {{"drafting", drafting}});
}

json document_json(const Record& doc) {
  json out = doc.to_json();
  shape_document(out);
  return out;
}


json version_json(const Record& version, bool with_sections) {
  json out = {{"versionNo", version.data.value("versionNo", int64_t{0})},
              {"authorKind", version.data.value("authorKind", "")},
              {"changeSummary", member(version.data, "changeSummary")},
              {"createdAt", iso_instant(version.created_at)}};
  if (with_sections) out["sections"] = member(version.data, "sections");
  return out;
}

json document_view(Context& ctx, const std::string& tenant_id, const Record& doc) {
  auto tmpl = template_of(ctx, tenant_id, doc);
  return {{"document", document_json(doc)},
          {"version", version_json(current_version(ctx, tenant_id, doc), true)},
          {"drafting", drafting_of(doc)},
          {"template", tmpl ? template_record(*tmpl) : json(nullptr)}};
}

void refuse_issued(const Record& doc) {
  if (doc.data.value("status", "") == "issued") throw errors::of(422, "DOCUMENT_ISSUED", "已出具的文书不能修改");
}

void refuse_live_run(const Record& doc) {
  if (drafting_live(doc)) throw errors::of(409, "DRAFTING_IN_PROGRESS", "正在起草，请等本次起草结束或先停止");
}

}  // namespace vemo::cloud::main::documents
