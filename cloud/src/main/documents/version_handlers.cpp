#include "core/body.h"
#include "core/errors.h"
#include "main/documents/documents.h"
#include "main/documents/handlers.h"
#include "main/documents/version_diff.h"

namespace vemo::cloud::main::documents {

namespace {
// A version number of the path; anything else names no version.
int64_t version_no(Request& r, const char* name) {
  const std::string& text = r.param(name);
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    throw errors::not_found();
  }
  return std::stoll(text);
}
}  // namespace

Response list_versions(Request& r) {
  Record doc = get_document(r.ctx, r.tenant_id, r.param("documentId"));
  return Response::of(version_page(r.ctx, r.tenant_id, doc, page_of(r, 50)).to_json());
}

Response get_version_route(Request& r) {
  Record doc = get_document(r.ctx, r.tenant_id, r.param("documentId"));
  return Response::of(version_json(get_version(r.ctx, r.tenant_id, doc, version_no(r, "versionNo")), true));
}

Response restore_version(Request& r) {
  Record doc = writable_document(r.ctx, r.tenant_id, r.param("documentId"));
  int64_t n = version_no(r, "versionNo");
  int64_t version = version_of(r);
  Record old = get_version(r.ctx, r.tenant_id, doc, n);
  refuse_issued(doc);
  refuse_live_run(doc);
  Record updated = add_version(r.ctx, r.tenant_id, doc.id, old.data["sections"], "user",
                               "回滚到第 " + std::to_string(n) + " 版", version);
  return Response::of(document_view(r.ctx, r.tenant_id, updated));
}

Response diff_versions(Request& r) {
  Record doc = get_document(r.ctx, r.tenant_id, r.param("documentId"));
  int64_t from = version_no(r, "from");
  int64_t to = version_no(r, "to");
  json a = get_version(r.ctx, r.tenant_id, doc, from).data["sections"];
  json b = get_version(r.ctx, r.tenant_id, doc, to).data["sections"];
  return Response::of({{"from", from}, {"to", to}, {"sections", section_diff(a, b)}});
}

}  // namespace vemo::cloud::main::documents
