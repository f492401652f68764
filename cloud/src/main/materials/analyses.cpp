#include "main/materials/analyses.h"

#include "core/errors.h"

namespace vemo::cloud::main {

json FileAnalysis::to_json() const {
  return {{"status", status},
          {"error", error.empty() ? json(nullptr) : json(error)},
          {"category", category ? json(*category) : json(nullptr)},
          {"summary", summary ? json(*summary) : json(nullptr)},
          {"updatedAt", iso_instant(updated_at)}};
}

std::optional<FileAnalysis> find_analysis(Context& ctx, const std::string& file_id) {
  auto st = ctx.db.conn().query(
      "SELECT file_id, status, error, category, summary, overview, updated_at FROM analyses WHERE file_id = ?", file_id);
  if (!st.step()) return std::nullopt;
  FileAnalysis a;
  a.file_id = st.text(0);
  a.status = st.text(1);
  a.error = st.opt_text(2).value_or("");
  a.category = st.opt_text(3);
  a.summary = st.opt_text(4);
  a.overview = st.is_null(5) ? json(nullptr) : json::parse(st.text(5));
  a.updated_at = st.integer(6);
  return a;
}

void set_analysis_status(Context& ctx, const std::string& file_id, const std::string& status,
                         const std::string& error) {
  std::optional<std::string> stored_error;
  if (!error.empty()) stored_error = error;
  ctx.db.conn().run(
      "INSERT INTO analyses(file_id, status, error, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(file_id) DO UPDATE SET status = excluded.status, error = excluded.error, "
      "updated_at = excluded.updated_at",
      file_id, status, stored_error, ctx.clock.now_ms());
}

void save_analysis(Context& ctx, const std::string& file_id, const MaterialAnalysis& result) {
  ctx.db.conn().run(
      "UPDATE analyses SET status = 'completed', error = NULL, category = ?, summary = ?, overview = ?, "
      "updated_at = ? WHERE file_id = ?",
      result.category, result.summary, dump(result.overview), ctx.clock.now_ms(), file_id);
}

}  // namespace vemo::cloud::main
