#include "core/body.h"
#include "core/errors.h"
#include "main/documents/contract_reviews.h"
#include "main/documents/handlers.h"

namespace vemo::cloud::main::documents {

namespace {
constexpr size_t kMaxKeyChars = 200;
constexpr size_t kMaxTitleChars = 80;
constexpr size_t kMaxInstructionChars = 2000;
constexpr size_t kMaxContractChars = 200000;

std::string preset_of(Fields& f) { return f.one_of("presetKey", {"standard", "strict"}, false).value_or("standard"); }
}  // namespace

Response list_reviews(Request& r) {
  return Response::of(review_page(r.ctx, r.tenant_id, page_of(r, 100)).to_json());
}

Response create_review_route(Request& r) {
  const json& body = r.body_json();
  Fields f(body);
  auto key = f.line("idempotencyKey", true, kMaxKeyChars);
  NewReview review;
  review.stance = f.one_of("stance", {"claimant", "respondent", "neutral"}, false).value_or("neutral");
  review.preset = preset_of(f);
  review.title = f.line("title", false, kMaxTitleChars);
  if (review.title && review.title->empty()) review.title.reset();
  review.instructions = trim(f.text("instructions", false, kMaxInstructionChars).value_or(""));
  review.file_id = f.line("fileId", false, 64);
  review.text = f.text("text", false, kMaxContractChars);
  if (review.file_id && review.text) f.add("text", "Send either fileId or text");
  if (!review.file_id && !review.text) f.add("text", "Required: fileId or text");
  f.check();
  return idempotent(r, *key, [&] {
    Record workspace = create_review(r.ctx, r.tenant_id, review);
    return Response::of({{"workspace", workspace.to_json()}, {"review", review_json(r.ctx, r.tenant_id, workspace.id)}},
                        201);
  });
}

Response get_review(Request& r) { return Response::of(review_json(r.ctx, r.tenant_id, r.param("workspaceId"))); }

Response redraft_review_route(Request& r) {
  Fields f(r.body_json());
  std::string preset = preset_of(f);
  std::string instructions = trim(f.text("instructions", false, kMaxInstructionChars).value_or(""));
  f.check();
  return Response::of(redraft_review(r.ctx, r.tenant_id, r.param("workspaceId"), preset, instructions));
}

}  // namespace vemo::cloud::main::documents
