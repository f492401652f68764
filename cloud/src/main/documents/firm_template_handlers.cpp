#include "core/auth.h"
#include "core/body.h"
#include "core/errors.h"
#include "main/documents/firm_templates.h"
#include "main/documents/handlers.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kMaxName = 60;  // the editor's name field

// Members draft from the firm's templates; only owners and admins change them.
void require_manager(const Request& r) {
  if (auth::rank(r.role) < auth::rank("admin")) throw errors::forbidden();
}

std::optional<std::string> name_of(Fields& f, bool required) {
  auto name = f.line("name", required, kMaxName);
  if (name && name->empty()) f.add("name", "Required");
  return name;
}

// Absent means unchanged (or {} for a new template); anything but an object is refused.
std::optional<json> patch_of(const json& body, Fields& f) {
  const json& patch = member(body, "patch");
  if (patch.is_null() && !body.contains("patch")) return std::nullopt;
  if (!patch.is_object()) {
    f.add("patch", "patch 必须是 JSON 对象");
    return std::nullopt;
  }
  return patch;
}

Response shown(const Record& r, int status = 200) { return Response::of(firm_template_json(r.to_json()), status); }

Response set_status(Request& r, const char* status) {
  require_manager(r);
  return shown(set_firm_template_status(r.ctx, r.tenant_id, r.param("templateId"), status, version_of(r)));
}
}  // namespace

Response list_firm_templates(Request& r) {
  return Response::of(firm_template_page(r.ctx, r.tenant_id, page_of(r, 100)).to_json());
}

Response get_firm_template(Request& r) {
  return shown(r.ctx.records->get(r.tenant_id, kFirmTemplateKind, r.param("templateId")));
}

Response create_firm_template_route(Request& r) {
  require_manager(r);
  const json& body = r.body_json();
  Fields f(body);
  auto base = f.line("baseTemplateId", true, 64);
  auto name = name_of(f, true);
  auto patch = patch_of(body, f);
  f.check();
  NewFirmTemplate t{*base, *name, patch.value_or(json::object())};
  return shown(create_firm_template(r.ctx, r.tenant_id, t), 201);
}

Response update_firm_template_route(Request& r) {
  require_manager(r);
  const json& body = r.body_json();
  Fields f(body);
  auto version = f.integer("version", true, 0, INT64_MAX);
  auto name = name_of(f, false);
  auto patch = patch_of(body, f);
  f.check();
  return shown(update_firm_template(r.ctx, r.tenant_id, r.param("templateId"), name, patch, *version));
}

Response activate_firm_template(Request& r) { return set_status(r, "active"); }

Response retire_firm_template(Request& r) { return set_status(r, "retired"); }

Response delete_firm_template(Request& r) {
  require_manager(r);
  r.ctx.records->remove(r.tenant_id, kFirmTemplateKind, r.param("templateId"));
  return Response::empty();
}

}  // namespace vemo::cloud::main::documents
