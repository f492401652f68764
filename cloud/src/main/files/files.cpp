#include "main/files/files.h"

#include "core/errors.h"
#include "core/objstore.h"

namespace vemo::cloud::main {

namespace {
const char* kColumns =
    "id, tenant_id, filename, content_type, size, sha256, confirmed_at, ocr_status, ocr_error, extracted_text, "
    "created_at, updated_at";

StoredFile read(const Stmt& st) {
  StoredFile f;
  f.id = st.text(0);
  f.tenant_id = st.text(1);
  f.filename = st.text(2);
  f.content_type = st.text(3);
  f.size = st.integer(4);
  f.sha256 = st.opt_text(5);
  f.confirmed = !st.is_null(6);
  f.ocr_status = st.text(7);
  f.ocr_error = st.opt_text(8).value_or("");
  f.extracted_text = st.opt_text(9);
  f.created_at = st.integer(10);
  f.updated_at = st.integer(11);
  return f;
}
}  // namespace

json StoredFile::to_json() const {
  return {{"id", id},
          {"filename", filename},
          {"contentType", content_type},
          {"size", size},
          {"sha256", sha256 ? json(*sha256) : json(nullptr)},
          {"status", confirmed ? "confirmed" : "pending"},
          {"ocrStatus", ocr_status},
          {"ocrError", ocr_error},
          {"extractedText", extracted_text ? json(*extracted_text) : json(nullptr)},
          {"createdAt", iso_instant(created_at)},
          {"updatedAt", iso_instant(updated_at)}};
}

StoredFile create_file(Context& ctx, const std::string& tenant_id, const std::string& filename,
                       const std::string& content_type, int64_t size, const std::optional<std::string>& sha256) {
  StoredFile f;
  f.id = new_uuid();
  f.tenant_id = tenant_id;
  f.filename = filename;
  f.content_type = content_type;
  f.size = size;
  f.sha256 = sha256;
  f.created_at = f.updated_at = ctx.clock.now_ms();
  ctx.db.conn().run(
      "INSERT INTO files(id, tenant_id, filename, content_type, size, sha256, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      f.id, tenant_id, filename, content_type, size, sha256, f.created_at, f.updated_at);
  return f;
}

std::optional<StoredFile> find_file(Context& ctx, const std::string& tenant_id, const std::string& id) {
  auto st = ctx.db.conn().query(std::string("SELECT ") + kColumns + " FROM files WHERE tenant_id = ? AND id = ?",
                                tenant_id, id);
  if (!st.step()) return std::nullopt;
  return read(st);
}

StoredFile get_file(Context& ctx, const std::string& tenant_id, const std::string& id) {
  auto f = find_file(ctx, tenant_id, id);
  if (!f) throw errors::not_found();
  return *f;
}

StoredFile get_confirmed_file(Context& ctx, const std::string& tenant_id, const std::string& id) {
  StoredFile f = get_file(ctx, tenant_id, id);
  if (!f.confirmed) throw errors::of(409, "FILE_NOT_CONFIRMED", "文件还没有上传完成");
  return f;
}

StoredFile confirm_file(Context& ctx, const std::string& tenant_id, const std::string& id) {
  StoredFile f = get_file(ctx, tenant_id, id);
  if (f.confirmed) return f;
  auto object = ctx.store->find(id);
  if (!object) throw errors::of(409, "FILE_NOT_UPLOADED", "文件还没有传到对象存储，请重新上传");
  // The store holds what was posted; only what was declared becomes the file.
  if (object->size != f.size || (f.sha256 && *f.sha256 != object->sha256)) {
    throw errors::of(409, "FILE_MISMATCH", "存储的文件与上传时声明的大小或校验值不符，请重新上传");
  }
  int64_t now = ctx.clock.now_ms();
  ctx.db.conn().run(
      "UPDATE files SET size = ?, content_type = ?, sha256 = ?, confirmed_at = ?, updated_at = ? WHERE id = ?",
      object->size, object->content_type, object->sha256, now, now, id);
  return get_file(ctx, tenant_id, id);
}

void set_recognition(Context& ctx, const std::string& id, const std::string& status, const std::string& error,
                     const std::optional<std::string>& text) {
  std::optional<std::string> stored_error;
  if (!error.empty()) stored_error = error;
  ctx.db.conn().run("UPDATE files SET ocr_status = ?, ocr_error = ?, extracted_text = ?, updated_at = ? WHERE id = ?",
                    status, stored_error, text, ctx.clock.now_ms(), id);
}

}  // namespace vemo::cloud::main
