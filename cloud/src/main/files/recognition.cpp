#include "main/files/recognition.h"

#include <fstream>
#include <iterator>

#include "core/objstore.h"
#include "main/materials/analyses.h"
#include "main/materials/materials.h"
#include "main/files/text_extraction.h"
#include "main/materials/material_index.h"

namespace vemo::cloud::main {

namespace {
std::optional<std::string> read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

void index_text(Context& ctx, const std::string& material_id, std::string text) {
  set_index_status(ctx, material_id, "indexing");
  ctx.jobs->submit([&ctx, material_id, text = std::move(text)]() -> std::function<void()> {
    auto chunks = chunks_of(text);
    return [&ctx, material_id, chunks = std::move(chunks)] {
      // A material removed meanwhile has no index entry left, and gets no chunks.
      if (index_status(ctx, material_id)) write_chunks(ctx, material_id, chunks);
    };
  });
}

void start_analysis(Context& ctx, const StoredFile& file) {
  set_analysis_status(ctx, file.id, "processing");
  ctx.jobs->submit([&ctx, id = file.id, name = file.filename, text = file.extracted_text.value_or("")]()
                       -> std::function<void()> {
    MaterialAnalysis result = analyse_material(name, text);
    return [&ctx, id, text, result = std::move(result)] {
      save_analysis(ctx, id, result);
      for (const auto& material_id : materials_of_file(ctx, id)) index_text(ctx, material_id, text);
    };
  });
}

void finish_recognition(Context& ctx, const std::string& tenant_id, const std::string& file_id,
                        const TextResult& result) {
  if (result.error.empty()) set_recognition(ctx, file_id, "completed", {}, result.text);
  else set_recognition(ctx, file_id, "failed", result.error);
  auto analysis = find_analysis(ctx, file_id);
  if (!analysis || analysis->status != "awaiting_ocr") return;
  if (!result.error.empty()) {
    set_analysis_status(ctx, file_id, "failed", result.error);
    return;
  }
  if (auto file = find_file(ctx, tenant_id, file_id)) start_analysis(ctx, *file);
}
}  // namespace

void request_recognition(Context& ctx, const StoredFile& file) {
  if (file.recognition_running() || file.ocr_status == "completed") return;
  set_recognition(ctx, file.id, "queued");
  ctx.background->submit([&ctx, id = file.id, tenant_id = file.tenant_id, type = file.content_type,
                          path = ctx.store->file_of(file.id)]() -> std::function<void()> {
    ctx.background->post([&ctx, id] { set_recognition(ctx, id, "processing"); });
    auto bytes = read_bytes(path);
    TextResult result = bytes ? extract_text(*bytes, type) : TextResult{{}, texts::kUnreadable};
    return [&ctx, id, tenant_id, result = std::move(result)] { finish_recognition(ctx, tenant_id, id, result); };
  });
}

void request_analysis(Context& ctx, const StoredFile& file, bool force) {
  auto analysis = find_analysis(ctx, file.id);
  if (analysis && analysis->running()) return;
  if (analysis && analysis->status == "completed" && !force) return;
  if (file.ocr_status == "completed") {
    start_analysis(ctx, file);
    return;
  }
  set_analysis_status(ctx, file.id, "awaiting_ocr");
  request_recognition(ctx, file);
}

void request_index(Context& ctx, const std::string& material_id, const StoredFile& file) {
  auto analysis = find_analysis(ctx, file.id);
  if (analysis && analysis->status == "completed" && file.extracted_text) {
    index_text(ctx, material_id, *file.extracted_text);
  }
}

}  // namespace vemo::cloud::main
