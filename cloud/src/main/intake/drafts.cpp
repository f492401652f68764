#include "main/intake/drafts.h"

#include "core/errors.h"
#include "core/util.h"

namespace vemo::cloud::main {

Record create_intake_draft(Context& ctx, const std::string& tenant_id, const std::string& matter_id,
                           const std::string& source_type, const std::string& text) {
  json data = {{"status", "draft"},   {"sourceType", source_type}, {"sourceText", text},
               {"extracted", nullptr}, {"candidates", json::array()}, {"_previewKey", random_token()}};
  return ctx.records->create(tenant_id, kIntakeDraftKind, matter_id, data);
}

Record intake_draft(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const std::string& id) {
  Record d = ctx.records->get(tenant_id, kIntakeDraftKind, id);
  if (d.container != matter_id) throw errors::not_found();
  return d;
}

void require_open_draft(const Record& draft, int64_t version) {
  if (draft.version != version) throw errors::version_conflict();
  if (member(draft.data, "status") != "draft") {
    throw errors::of(409, "DRAFT_CLOSED", member(draft.data, "status") == "confirmed" ? "该草稿已确认" : "该草稿已放弃");
  }
}

std::string preview_token(const Record& draft) {
  const json& key = member(draft.data, "_previewKey");
  return base64url(hmac_sha256(key.is_string() ? key.get<std::string>() : std::string(),
                               draft.id + ":" + std::to_string(draft.version)));
}

}  // namespace vemo::cloud::main
