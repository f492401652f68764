#pragma once
// The question-answering index of materials: each live material's text cut into chunks that the chat's
// retrieval reads from material_chunks(material_id, ordinal, text). Status "indexing", "ready" or
// "failed" (its text could not be read).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "main/matters/container_ref.h"

namespace vemo::cloud::main {

inline constexpr size_t kChunkChars = 500;

// Pieces of at most kChunkChars characters, cut after a paragraph or sentence where one is near.
std::vector<std::string> chunks_of(std::string_view text);

void set_index_status(Context& ctx, const std::string& material_id, const std::string& status);
void write_chunks(Context& ctx, const std::string& material_id, const std::vector<std::string>& chunks);  // ready
void drop_index(Context& ctx, const std::string& material_id);
std::optional<std::string> index_status(Context& ctx, const std::string& material_id);
int64_t chunk_count(Context& ctx, const std::string& material_id);

struct IndexedMaterial {
  std::string id;
  std::string title;
  std::string file_id;
  std::vector<std::string> chunks;  // in order; none until it is indexed
};
// The container's live materials with their chunks, in the order they were filed.
std::vector<IndexedMaterial> indexed_materials(Context& ctx, const std::string& tenant_id, const ContainerRef& container);

}  // namespace vemo::cloud::main
