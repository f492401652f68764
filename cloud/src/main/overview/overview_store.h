#pragma once
// A matter's case overview: one record per matter (kind "matter_overview", lookup = matter id) and a record
// per saved version (kind "matter_overview_version"). A generation is paced: it is queued as "generating"
// and becomes ready on the first read after kGenerationPaceMs, assembled from the case as it then stands.

#include <optional>
#include <string>

#include "core/records.h"

namespace vemo::cloud::main {

inline constexpr int64_t kGenerationPaceMs = 3000;

std::optional<Record> find_overview(Context& ctx, const std::string& tenant_id, const std::string& matter_id);
// Finishes a generation that is due; the overview as it then stands.
Record settled_overview(Context& ctx, const std::string& tenant_id, const Record& overview);
// Queues a generation (creating the overview when there is none).
Record queue_generation(Context& ctx, const std::string& tenant_id, const std::string& matter_id);
bool generating(const Record& overview);

// The overview as the client reads it: the record's keys without private ones, plus `version`.
json overview_json(const Record& overview);

// Saves the content as a new version by `author_kind` (ai, user, system) and makes it current.
Record save_version(Context& ctx, const std::string& tenant_id, const Record& overview, const json& content,
                    const std::string& author_kind, std::optional<int64_t> expected_version);
json versions_of(Context& ctx, const std::string& tenant_id, const std::string& matter_id);  // newest first
// The content saved as version n; 404 when there is none.
json version_content(Context& ctx, const std::string& tenant_id, const std::string& matter_id, int64_t n);

}  // namespace vemo::cloud::main
