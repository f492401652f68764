#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/matters/matters.h"
#include "main/workspaces/attach.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxTitle = 80;  // the web client's title fields

// Consultation, diligence and general workspaces are made here; a contract review makes its own.
std::string new_matter_for(Request& r, const json& spec) {
  Fields f(spec, "createMatter");
  auto title = f.line("title", true, kMaxTitle);
  auto case_type = f.one_of("caseType", {"civil", "criminal", "administrative", "arbitration", "execution"}, true);
  auto role = f.one_of("role", {"plaintiff", "defendant"}, true);
  f.check();
  NewMatter m;
  m.title = *title;
  m.case_type = case_type;
  m.role = role;
  return create_matter(r.ctx, r.tenant_id, m).id;
}
}  // namespace

Response list_workspaces(Request& r) {
  return Response::of(workspace_page(r.ctx, r.tenant_id, page_of(r)).to_json());
}

Response create_workspace(Request& r) {
  Fields f(r.body_json());
  auto title = f.line("title", true, kMaxTitle);
  auto kind = f.one_of("kind", {"consultation", "diligence", "general"}, true);
  if (title && title->empty()) f.add("title", "Required");
  f.check();
  return Response::of(create_workspace(r.ctx, r.tenant_id, *kind, *title).to_json(), 201);
}

Response get_workspace(Request& r) {
  return Response::of(get_workspace(r.ctx, r.tenant_id, r.param("workspaceId")).to_json());
}

Response rename_workspace(Request& r) {
  Fields f(r.body_json());
  auto title = f.line("title", true, kMaxTitle);
  if (title && title->empty()) f.add("title", "Required");
  auto version = f.integer("version", true, 0, INT64_MAX);
  f.check();
  return Response::of(rename_workspace(r.ctx, r.tenant_id, r.param("workspaceId"), *title, *version).to_json());
}

Response archive_workspace(Request& r) {
  return Response::of(archive_workspace(r.ctx, r.tenant_id, r.param("workspaceId")).to_json());
}

Response delete_workspace(Request& r) {
  delete_workspace(r.ctx, r.tenant_id, r.param("workspaceId"));
  return Response::empty();
}

Response attach_workspace(Request& r) {
  const std::string& id = r.param("workspaceId");
  const json& body = r.body_json();
  Fields f(body);
  const bool existing = body.contains("matterId") && !body["matterId"].is_null();
  const bool creating = body.contains("createMatter") && !body["createMatter"].is_null();
  std::optional<std::string> matter_id;
  if (existing && creating) {
    f.add("createMatter", "Expected either matterId or createMatter");
  } else if (creating && !body["createMatter"].is_object()) {
    f.add("createMatter", "Expected object");
  } else if (!creating) {
    matter_id = f.line("matterId", true, 64);
  }
  f.check();
  // Refuse a read-only workspace before a new case is made for it.
  writable_workspace(r.ctx, r.tenant_id, id);
  Tx tx(r.ctx.db.conn());
  std::string target = creating ? new_matter_for(r, body["createMatter"]) : *matter_id;
  json result = attach_workspace(r.ctx, r.tenant_id, id, target);
  tx.commit();
  return Response::of(result);
}

}  // namespace vemo::cloud::main
