#include "main/documents/firm_templates.h"

#include <algorithm>

#include "core/errors.h"

namespace vemo::cloud::main::documents {

namespace {
int64_t library_version(const json& tmpl) { return tmpl.value("version", int64_t{0}); }

// The base with the patch merged over it; what names the template stays the firm template's own.
json merged_template(const Record& r, const json& base) {
  json out = base;
  const json& patch = member(r.data, "patch");
  if (patch.is_object()) out.merge_patch(patch);
  for (const char* kept : {"form", "stance"}) out[kept] = base[kept];
  out["templateId"] = r.id;
  out["version"] = r.version;
  out["source"] = "tenant";
  out["name"] = r.data.value("name", "");
  out["listed"] = true;
  return out;
}

bool matches(const json& tmpl, const TemplateQuery& q) {
  return (!q.form || tmpl.value("form", "") == *q.form) && (!q.stance || tmpl.value("stance", "") == *q.stance) &&
         (!q.domain || tmpl.value("domain", "") == *q.domain);
}
}  // namespace

json firm_template_json(json out) {
  const json* base = find_template(out.value("baseTemplateId", ""));
  out["baseOutdated"] = base && library_version(*base) > out.value("baseVersion", int64_t{0});
  if (!member(out, "patch").is_object()) out["patch"] = json::object();
  return out;
}

Record create_firm_template(Context& ctx, const std::string& tenant_id, const NewFirmTemplate& t) {
  const json* base = find_template(t.base_template_id);
  if (!base || !base->value("listed", true)) {
    throw errors::of(400, "VALIDATION_FAILED", "没有这份平台模板", "baseTemplateId");
  }
  json data = {{"name", t.name},
               {"status", "draft"},
               {"baseTemplateId", t.base_template_id},
               {"baseVersion", library_version(*base)},
               {"patch", t.patch}};
  return ctx.records->create(tenant_id, kFirmTemplateKind, "", std::move(data));
}

Listing firm_template_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  Listing listing = ctx.records->list_recent(tenant_id, kFirmTemplateKind, "", page);
  for (json& rec : listing.records) rec = firm_template_json(std::move(rec));
  return listing;
}

Record update_firm_template(Context& ctx, const std::string& tenant_id, const std::string& id,
                            const std::optional<std::string>& name, const std::optional<json>& patch,
                            int64_t version) {
  json change = json::object();
  if (name) change["name"] = *name;
  if (patch) change["patch"] = *patch;
  return ctx.records->update(tenant_id, kFirmTemplateKind, id, change, version);
}

Record set_firm_template_status(Context& ctx, const std::string& tenant_id, const std::string& id,
                                const std::string& status, int64_t version) {
  return ctx.records->update(tenant_id, kFirmTemplateKind, id, {{"status", status}}, version);
}

std::optional<json> firm_library_template(Context& ctx, const std::string& tenant_id, const std::string& id) {
  auto r = ctx.records->find(tenant_id, kFirmTemplateKind, id);
  if (!r) return std::nullopt;
  const json* base = find_template(r->data.value("baseTemplateId", ""));
  if (!base) return std::nullopt;
  return merged_template(*r, *base);
}

std::vector<json> active_firm_templates(Context& ctx, const std::string& tenant_id, const TemplateQuery& query) {
  std::vector<json> out;
  for (const Record& r : ctx.records->all_recent(tenant_id, kFirmTemplateKind)) {
    if (r.data.value("status", "") != "active") continue;
    const json* base = find_template(r.data.value("baseTemplateId", ""));
    if (!base) continue;
    json tmpl = merged_template(r, *base);
    if (matches(tmpl, query)) out.push_back(std::move(tmpl));
  }
  return out;
}

std::optional<json> any_template(Context& ctx, const std::string& tenant_id, const std::string& id,
                                 std::optional<int64_t> version) {
  if (const json* platform = find_template(id, version)) return *platform;
  if (find_template(id)) return std::nullopt;  // a platform template, not in that version
  return firm_library_template(ctx, tenant_id, id);
}

}  // namespace vemo::cloud::main::documents
