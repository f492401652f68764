/*
 * Cuts a material's text into chunks and keeps them in material_chunks, with a status row per
 * material in material_index. chunks_of does the cutting without touching the database, and
 * write_chunks stores its result and marks the material ready. Readers get the chunks back by
 * ordinal through indexed_materials, while drop_index clears both tables.
 */
#include "main/materials/material_index.h"

#include "core/util.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::main {

namespace {
bool ends_piece(char32_t c) { return c == U'\n' || c == U'。' || c == U'！' || c == U'？' || c == U'；'; }
}  // namespace

// Gathers characters until there are kChunkChars, then cuts and carries the rest into the next
// piece. Undecodable bytes are dropped, and pieces that are blank after trimming are left out, so
// empty text gives no chunks.
std::vector<std::string> chunks_of(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  size_t chars = 0;
  size_t last_cut = std::string::npos;  // bytes of `current` up to its last sentence end
  size_t chars_at_cut = 0;
  // Takes `bytes` bytes holding `count` characters off the front; the two must describe the same
  // cut. What remains follows the last sentence end, so no earlier cut position is still valid.
  auto flush = [&](size_t bytes, size_t count) {
    std::string piece = trim(current.substr(0, bytes));
    if (!piece.empty()) out.push_back(piece);
    current.erase(0, bytes);
    chars -= count;
    last_cut = std::string::npos;
  };
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8_at(text, i);
    size_t len = c ? c->length : 1;
    if (c) {
      current.append(text.substr(i, len));
      ++chars;
      if (ends_piece(c->code_point)) {
        last_cut = current.size();
        chars_at_cut = chars;
      }
    }
    i += len;
    if (chars >= kChunkChars) {
      // Cut at the last sentence end when it keeps at least half a chunk, else right here.
      if (last_cut != std::string::npos && chars_at_cut * 2 >= kChunkChars) flush(last_cut, chars_at_cut);
      else flush(current.size(), chars);
    }
  }
  // The tail is shorter than a full chunk and is kept whole.
  flush(current.size(), chars);
  return out;
}

void set_index_status(Context& ctx, const std::string& material_id, const std::string& status) {
  // The upsert needs material_id to be unique in the table; a later status replaces the earlier
  // one.
  ctx.db.conn().run(
      "INSERT INTO material_index(material_id, status, updated_at) VALUES (?, ?, ?) "
      "ON CONFLICT(material_id) DO UPDATE SET status = excluded.status, updated_at = excluded.updated_at",
      material_id, status, ctx.clock.now_ms());
}

void write_chunks(Context& ctx, const std::string& material_id, const std::vector<std::string>& chunks) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  // Old chunks go first, so indexing again replaces them and the ordinals can restart at 0.
  db.run("DELETE FROM material_chunks WHERE material_id = ?", material_id);
  int64_t ordinal = 0;
  for (const auto& chunk : chunks) {
    db.run("INSERT INTO material_chunks(material_id, ordinal, text) VALUES (?, ?, ?)", material_id, ordinal++, chunk);
  }
  // Set before the commit, so that "ready" is recorded along with the chunks it speaks for.
  set_index_status(ctx, material_id, "ready");
  tx.commit();
}

void drop_index(Context& ctx, const std::string& material_id) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  db.run("DELETE FROM material_chunks WHERE material_id = ?", material_id);
  db.run("DELETE FROM material_index WHERE material_id = ?", material_id);
  tx.commit();
}

std::optional<std::string> index_status(Context& ctx, const std::string& material_id) {
  auto st = ctx.db.conn().query("SELECT status FROM material_index WHERE material_id = ?", material_id);
  // No row means that no status was ever set or that the index was dropped.
  if (!st.step()) return std::nullopt;
  return st.text(0);
}

int64_t chunk_count(Context& ctx, const std::string& material_id) {
  auto st = ctx.db.conn().query("SELECT count(*) FROM material_chunks WHERE material_id = ?", material_id);
  // An aggregate without GROUP BY gives one row even when nothing matches, so the step needs no
  // test.
  st.step();
  return st.integer(0);
}

std::vector<IndexedMaterial> indexed_materials(Context& ctx, const std::string& tenant_id, const ContainerRef& container) {
  std::vector<IndexedMaterial> out;
  Db& db = ctx.db.conn();
  auto materials = db.query(
      "SELECT id, json_extract(data, '$.title'), json_extract(data, '$.fileId') FROM records WHERE tenant_id = ? AND "
      "kind = 'material' AND container = ? AND deleted_at IS NULL ORDER BY seq",
      tenant_id, container.key());
  while (materials.step()) {
    // The status is not consulted: a material without chunks is still listed, with an empty
    // vector.
    IndexedMaterial m{materials.text(0), materials.text(1), materials.text(2), {}};
    auto chunks = db.query("SELECT text FROM material_chunks WHERE material_id = ? ORDER BY ordinal", m.id);
    while (chunks.step()) m.chunks.push_back(chunks.text(0));
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace vemo::cloud::main
