#pragma once
// Uploaded files of a tenant: made pending by an upload credential, confirmed once the object store
// holds their bytes, then recognised (their text read out) at most once successfully.

#include <cstdint>
#include <optional>
#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// Recognition states: "pending" (never asked), "queued", "processing", "completed", "failed".
struct StoredFile {
  std::string id;
  std::string tenant_id;
  std::string filename;
  std::string content_type;
  int64_t size = 0;
  std::optional<std::string> sha256;  // once confirmed
  bool confirmed = false;
  std::string ocr_status = "pending";
  std::string ocr_error;
  std::optional<std::string> extracted_text;
  int64_t created_at = 0;
  int64_t updated_at = 0;

  bool recognition_running() const { return ocr_status == "queued" || ocr_status == "processing"; }
  json to_json() const;  // as GET /files/{id} answers
};

// `sha256` (lowercase hex) when the uploader declared one: confirmation then checks the stored bytes by it too.
StoredFile create_file(Context& ctx, const std::string& tenant_id, const std::string& filename,
                       const std::string& content_type, int64_t size,
                       const std::optional<std::string>& sha256 = std::nullopt);
std::optional<StoredFile> find_file(Context& ctx, const std::string& tenant_id, const std::string& id);
StoredFile get_file(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404
// 409 FILE_NOT_CONFIRMED unless confirmed.
StoredFile get_confirmed_file(Context& ctx, const std::string& tenant_id, const std::string& id);
// Takes the stored object's size, type and digest; 409 FILE_NOT_UPLOADED while the store holds nothing.
StoredFile confirm_file(Context& ctx, const std::string& tenant_id, const std::string& id);
// The recognition state, and with "completed" the text, with "failed" the reason.
void set_recognition(Context& ctx, const std::string& id, const std::string& status, const std::string& error = {},
                     const std::optional<std::string>& text = std::nullopt);

}  // namespace vemo::cloud::main
