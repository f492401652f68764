#pragma once
// Contract reviews: each lives in a workspace of kind contract-review, with the contract as its material
// (when it came as a file) and its redline as a document of form contract-redline in the same workspace;
// attaching the workspace to a case takes the redline along. The review itself is a record of kind
// "contract_review" in the workspace: its stage (extracting → drafting → ready, or failed with a Chinese
// `error`), stance, preset and the contract's text. The stages move on the main context, a few drafting
// steps apart, so a client polling the review sees them.

#include <optional>
#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main::documents {

inline constexpr const char* kReviewKind = "contract_review";

struct NewReview {
  std::string stance;  // claimant, respondent or neutral
  std::string preset;  // standard or strict
  std::optional<std::string> title;
  std::string instructions;
  std::optional<std::string> file_id;
  std::optional<std::string> text;
};

// Makes the workspace (with the material) and the review, and starts the work; the workspace.
Record create_review(Context& ctx, const std::string& tenant_id, const NewReview& review);
// {workspace, material, document, stage, error}; 404 unless the workspace holds a review.
json review_json(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);
// {workspace, documentId, stage, error}, most recently updated first.
Listing review_page(Context& ctx, const std::string& tenant_id, const Page& page);
// Writes the redline again with another preset; 409 while the review is live or its workspace read-only.
json redraft_review(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                    const std::string& preset, const std::string& instructions);

}  // namespace vemo::cloud::main::documents
