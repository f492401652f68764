#pragma once
// Each user's writing preferences in a tenant (tone, length, style notes and memory items, one versioned
// record made on first use) and the memory candidates proposed to them, which the user accepts into the
// memory items or rejects.

#include <optional>
#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

struct WritingStyle {
  std::optional<std::string> tone;    // restrained, normal, assertive
  std::optional<std::string> length;  // concise, normal, detailed
  std::optional<std::string> notes;   // at most 500 characters
};

struct PreferenceChanges {
  std::optional<WritingStyle> writing_style;            // keys left out keep their value
  std::optional<std::vector<std::string>> memory;       // the whole list of memory items
};

// {version, writingStyle {tone, length, notes}, notes [...], updatedAt}
json preferences_json(Context& ctx, const std::string& tenant_id, const std::string& user_id);
// 409 VERSION_CONFLICT unless `version` is the stored one.
json save_preferences(Context& ctx, const std::string& tenant_id, const std::string& user_id, int64_t version,
                      const PreferenceChanges& changes);

// A memory candidate in "pending"; the producer is whatever learns from the user's edits.
json add_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& text);
// The user's candidates of one status ("pending", "accepted", "rejected"), newest first.
Listing candidate_page(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                       const std::string& status, const Page& page);
// Accepting appends the text to the memory items; 404 unless the user has this candidate,
// 409 CANDIDATE_SETTLED when it is no longer pending. Answers the candidate as it now stands.
json accept_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& id);
json reject_candidate(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& id);

}  // namespace vemo::cloud::main
