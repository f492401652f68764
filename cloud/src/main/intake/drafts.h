#pragma once
// Intake drafts: a narrative of a case kept in the matter's container, its candidate events extracted
// against the matter's procedure track, trimmed by the lawyer, previewed and confirmed into recorded events.
// A draft moves draft → confirmed or draft → discarded; every change moves its `version`.

#include <string>

#include "core/records.h"

namespace vemo::cloud::main {

inline constexpr const char* kIntakeDraftKind = "intake_draft";
// A narrative of several pages; the extraction reads at most this much.
inline constexpr size_t kMaxNarrativeChars = 20000;

// sourceType: manual, chat, file or recording.
Record create_intake_draft(Context& ctx, const std::string& tenant_id, const std::string& matter_id,
                           const std::string& source_type, const std::string& text);
// The matter's draft of that id (404 otherwise).
Record intake_draft(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const std::string& id);
// A stale version is a 409; a draft no longer in status draft is DRAFT_CLOSED.
void require_open_draft(const Record& draft, int64_t version);

// Ties a confirmation to the preview of exactly this draft at this version.
std::string preview_token(const Record& draft);

}  // namespace vemo::cloud::main
