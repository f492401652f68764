#pragma once
// The firm's own templates: a platform template with a JSON merge patch over it, kept per tenant as a draft,
// active or retired record. Active ones are offered beside the platform's when a document is drafted.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/http.h"
#include "core/records.h"
#include "main/documents/templates.h"

namespace vemo::cloud::main::documents {

// The record kind, which is also the recycle-bin type.
inline constexpr const char* kFirmTemplateKind = "template";

struct NewFirmTemplate {
  std::string base_template_id;
  std::string name;
  json patch = json::object();
};

// The firm template as the settings list shows it: {id, name, status, version, baseTemplateId, baseVersion,
// baseOutdated, patch, createdAt, updatedAt}, from the record's JSON.
json firm_template_json(json record);

// 400 VALIDATION_FAILED on `baseTemplateId` when it names no listed platform template.
Record create_firm_template(Context& ctx, const std::string& tenant_id, const NewFirmTemplate& t);
// Most recently updated first.
Listing firm_template_page(Context& ctx, const std::string& tenant_id, const Page& page);
// Renames and re-patches (either may be absent); a stale version is a 409.
Record update_firm_template(Context& ctx, const std::string& tenant_id, const std::string& id,
                            const std::optional<std::string>& name, const std::optional<json>& patch,
                            int64_t version);
// `status` "active" or "retired"; a stale version is a 409.
Record set_firm_template_status(Context& ctx, const std::string& tenant_id, const std::string& id,
                                const std::string& status, int64_t version);

// The library template a firm template makes, with its definition: the base's file with the patch merged
// over it, under the firm template's id with `source` "tenant" and its `name`. Any live firm template is
// found (a document drafted from one that was retired since still needs it); nothing when there is none.
std::optional<json> firm_library_template(Context& ctx, const std::string& tenant_id, const std::string& id);
// The active firm templates as library templates matching the query, most recently updated first.
std::vector<json> active_firm_templates(Context& ctx, const std::string& tenant_id, const TemplateQuery& query);

// A platform template, else a firm template of the tenant; with a version, a platform template only in that
// version. Nothing when there is none.
std::optional<json> any_template(Context& ctx, const std::string& tenant_id, const std::string& id,
                                 std::optional<int64_t> version = std::nullopt);

}  // namespace vemo::cloud::main::documents
