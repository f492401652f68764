#pragma once
// The question-answering index of materials: each live material's text cut into chunks that the chat's
// retrieval reads from material_chunks(material_id, ordinal, text). Status "indexing", "ready" or
// "failed" (its text could not be read).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"

namespace vemo::cloud::ai {

inline constexpr size_t kChunkChars = 500;

// Pieces of at most kChunkChars characters, cut after a paragraph or sentence where one is near.
std::vector<std::string> chunks_of(std::string_view text);

void set_index_status(Context& ctx, const std::string& material_id, const std::string& status);
void write_chunks(Context& ctx, const std::string& material_id, const std::vector<std::string>& chunks);  // ready
void drop_index(Context& ctx, const std::string& material_id);
std::optional<std::string> index_status(Context& ctx, const std::string& material_id);
int64_t chunk_count(Context& ctx, const std::string& material_id);

}  // namespace vemo::cloud::ai
