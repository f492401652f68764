/*
 * Keeps feedback as records filed under the user who sent it. A new item and a listed one go
 * through the same projection, so both answer with the same keys and without the rest of the
 * record.
 */
#include "main/account/feedback.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kKind = "feedback";

json shown(json record) {
  // `pageRef` and `triageNote` fall back to null, so both keys are present in the answer even when
  // the record lacks them.
  return {{"id", record["id"]},
          {"category", record["category"]},
          {"text", record["text"]},
          {"pageRef", record.value("pageRef", json(nullptr))},
          {"status", record["status"]},
          {"triageNote", record.value("triageNote", json(nullptr))},
          {"createdAt", record["createdAt"]}};
}
}  // namespace

json add_feedback(Context& ctx, const std::string& tenant_id, const std::string& user_id, const NewFeedback& feedback) {
  json data = {{"category", feedback.category},
               {"text", feedback.text},
               {"pageRef", feedback.page_ref ? json(*feedback.page_ref) : json(nullptr)},
               {"status", "new"},
               {"triageNote", nullptr}};
  return shown(ctx.records->create(tenant_id, kKind, user_id, std::move(data)).to_json());
}

Listing feedback_page(Context& ctx, const std::string& tenant_id, const std::string& user_id, const Page& page) {
  Listing out = ctx.records->list(tenant_id, kKind, user_id, page, true);
  // Rows are replaced in place, which leaves everything else in the listing as the store returned
  // it.
  for (auto& row : out.records) row = shown(row);
  return out;
}

}  // namespace vemo::cloud::main
