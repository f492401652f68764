#include "core/objstore.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/pages.h"
#include "core/router.h"
#include "core/util.h"
#include "lib/text/base64.h"
#include "lib/text/sha256.h"
#include "lib/text/utf8.h"

namespace vemo::cloud {

namespace {
constexpr char kPartSuffix[] = ".part";  // an upload being written

std::string base64_of(std::string_view bytes) {
  return encode_base64({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::optional<std::string> bytes_of_base64(std::string_view text) {
  auto bytes = decode_base64_strict(text);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

ApiError store_error(int status, const char* code, const char* message) {
  return errors::of(status, code, message);
}

std::string xml_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string url_signature(const std::string& secret, const std::string& id, int64_t expires) {
  return base64url(hmac_sha256(secret, "GET\n" + id + "\n" + std::to_string(expires)));
}
}  // namespace

std::string store_error_xml(const ApiError& e) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + xml_escape(e.code) + "</Code><Message>" +
         xml_escape(e.message) + "</Message></Error>";
}

ObjectStore::ObjectStore(Context& ctx) : ctx_(ctx), dir_(ctx.options.data_dir / "objects") {
  std::filesystem::create_directories(dir_);
  // An upload cut short by a crash left its partial file; nothing will ever complete it.
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    if (entry.path().extension() == kPartSuffix) std::filesystem::remove(entry.path());
  }
}

json ObjectStore::credential(const std::string& object_id, const std::string& content_type, int64_t ttl_s) const {
  json policy = {{"expiration", iso_instant(ctx_.clock.now_ms() + ttl_s * 1000)},
                 {"conditions", json::array({json{{"key", object_id}}, json{{"Content-Type", content_type}},
                                             json::array({"content-length-range", 1, kMaxBytes})})}};
  std::string encoded = base64_of(dump(policy));
  return {{"host", ctx_.store_origin + "/"},
          {"fields",
           {{"key", object_id},
            {"Content-Type", content_type},
            {"policy", encoded},
            {"signature", base64_of(hmac_sha256(ctx_.secret, encoded))}}}};
}

std::string ObjectStore::signed_url(const std::string& object_id, int64_t ttl_s) const {
  int64_t expires = ctx_.clock.now_s() + ttl_s;
  return ctx_.store_origin + "/objects/" + object_id + "?expires=" + std::to_string(expires) +
         "&signature=" + url_signature(ctx_.secret, object_id, expires);
}

std::optional<StoredObject> ObjectStore::find(const std::string& id) const {
  auto st = ctx_.db.conn().query(
      "SELECT o.id, o.size, o.content_type, o.filename, o.created_at, d.sha256 FROM objects o "
      "LEFT JOIN object_digests d ON d.object_id = o.id WHERE o.id = ?",
      id);
  if (!st.step()) return std::nullopt;
  return StoredObject{st.text(0), st.integer(1), st.text(2), st.text(3), st.integer(4), st.opt_text(5).value_or("")};
}

std::filesystem::path ObjectStore::file_of(const std::string& id) const {
  if (!is_uuid(id)) throw store_error(400, "InvalidArgument", "对象标识无效");
  return dir_ / id;
}

Response ObjectStore::desktop_file(Request& r) {
  auto file = resolve_inside(ctx_.options.data_dir / "desktop", {r.param("name")});
  if (!file) throw store_error(404, "NoSuchKey", "文件不存在");
  return file_response(*file);
}

void ObjectStore::put(const std::string& object_id, std::string_view file_data, const std::string& content_type,
                      const std::string& filename) {
  std::filesystem::path target = file_of(object_id);
  std::filesystem::path temp = target;
  temp += kPartSuffix;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0;
  size_t done = 0;
  while (written && done < file_data.size()) {
    ssize_t n = ::write(fd, file_data.data() + done, file_data.size() - done);
    if (n <= 0) written = false;
    else done += static_cast<size_t>(n);
  }
  if (fd >= 0) {
    written = written && ::fsync(fd) == 0;
    ::close(fd);
  }
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw store_error(500, "InternalError", "对象写入失败");
  }
  Db& db = ctx_.db.conn();
  Tx tx(db);
  db.run("INSERT OR REPLACE INTO objects(id, size, content_type, filename, created_at) VALUES (?, ?, ?, ?, ?)", object_id,
         static_cast<int64_t>(file_data.size()), content_type, filename, ctx_.clock.now_ms());
  db.run("INSERT OR REPLACE INTO object_digests(object_id, sha256) VALUES (?, ?)", object_id, sha256_hex(file_data));
  tx.commit();
}

Response ObjectStore::upload(Request& r) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(r.msg);
  GBytes* bytes = g_bytes_new_static(r.body.data(), r.body.size());
  SoupMultipart* form = soup_multipart_new_from_message(headers, bytes);
  g_bytes_unref(bytes);
  if (!form) throw store_error(400, "MalformedPOSTRequest", "上传内容不是有效的表单");
  std::map<std::string, std::string> fields;
  std::optional<std::string> file_name;
  std::string_view file_data;
  bool file_last = false;
  int count = soup_multipart_get_length(form);
  for (int i = 0; i < count; ++i) {
    SoupMessageHeaders* part_headers = nullptr;
    GBytes* part_body = nullptr;
    soup_multipart_get_part(form, i, &part_headers, &part_body);
    char* disposition = nullptr;
    GHashTable* params = nullptr;
    std::string name;
    std::optional<std::string> filename;
    if (soup_message_headers_get_content_disposition(part_headers, &disposition, &params)) {
      if (auto* n = static_cast<const char*>(g_hash_table_lookup(params, "name"))) name = n;
      if (auto* f = static_cast<const char*>(g_hash_table_lookup(params, "filename"))) filename = f;
      g_free(disposition);
      g_hash_table_destroy(params);
    }
    gsize len = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(part_body, &len));
    // The part bodies point into r.body, which outlives the form.
    if (name == "file") {
      file_data = std::string_view(data, len);
      file_name = filename.value_or("");
      file_last = i == count - 1;
    } else if (!name.empty() && !fields.count(name)) {
      fields[name] = std::string(data, len);
    }
  }
  soup_multipart_free(form);

  if (!file_name) throw store_error(400, "InvalidArgument", "表单缺少 file 字段");
  if (!file_last) throw store_error(400, "InvalidArgument", "file 字段必须是表单的最后一项");
  for (const char* required : {"key", "policy", "signature"}) {
    if (!fields.count(required)) throw store_error(403, "AccessDenied", "上传凭证不完整");
  }
  auto given = bytes_of_base64(fields["signature"]);
  if (!given || !equal_secret(*given, hmac_sha256(ctx_.secret, fields["policy"]))) {
    throw store_error(403, "SignatureDoesNotMatch", "上传凭证签名无效");
  }
  // The policy was signed by us, so its shape is ours; still read it defensively.
  auto decoded = bytes_of_base64(fields["policy"]);
  json policy = decoded ? json::parse(*decoded, nullptr, false) : json();
  if (!policy.is_object() || !policy.contains("expiration") || !policy["expiration"].is_string()) {
    throw store_error(403, "AccessDenied", "上传凭证无效");
  }
  auto expires = parse_iso_instant(policy["expiration"].get<std::string>());
  if (!expires || *expires <= ctx_.clock.now_ms()) throw store_error(403, "AccessDenied", "上传凭证已过期");
  int64_t max = kMaxBytes;
  std::string key, content_type;
  for (const auto& c : policy.value("conditions", json::array())) {
    if (c.is_object() && c.contains("key")) key = c["key"].get<std::string>();
    if (c.is_object() && c.contains("Content-Type")) content_type = c["Content-Type"].get<std::string>();
    if (c.is_array() && c.size() == 3 && c[0] == "content-length-range") max = std::min<int64_t>(max, c[2].get<int64_t>());
  }
  if (key.empty() || fields["key"] != key) throw store_error(403, "AccessDenied", "上传凭证与对象不符");
  if (fields.count("Content-Type") && fields["Content-Type"] != content_type) {
    throw store_error(403, "AccessDenied", "文件类型与上传凭证不符");
  }
  if (static_cast<int64_t>(file_data.size()) > max) throw store_error(400, "EntityTooLarge", "文件超过 20MB 上限");
  if (file_data.empty()) throw store_error(400, "EntityTooSmall", "文件是空的");
  // One credential, one upload: bytes once stored (and perhaps confirmed) are never swapped.
  if (find(key)) throw store_error(403, "AccessDenied", "上传凭证已用过，请重新上传");

  std::string stored_name = is_valid_utf8(*file_name) ? *file_name : std::string();
  put(key, file_data, content_type, stored_name);
  return Response::empty();
}

Response ObjectStore::download(Request& r) {
  const std::string& id = r.param("id");
  auto expires_text = r.query_value("expires");
  auto signature = r.query_value("signature");
  if (!is_uuid(id) || !expires_text || !signature || expires_text->empty() || expires_text->size() > 15 ||
      expires_text->find_first_not_of("0123456789") != std::string::npos) {
    throw store_error(403, "AccessDenied", "下载链接无效");
  }
  int64_t expires = std::stoll(*expires_text);
  if (!equal_secret(*signature, url_signature(ctx_.secret, id, expires))) {
    throw store_error(403, "SignatureDoesNotMatch", "下载链接签名无效");
  }
  if (expires <= ctx_.clock.now_s()) throw store_error(403, "AccessDenied", "下载链接已过期");
  auto object = find(id);
  if (!object) throw store_error(404, "NoSuchKey", "文件不存在");
  Response out = file_response(file_of(id), object->content_type);
  return out;
}

namespace {
Response upload(Request& r) { return r.ctx.store->upload(r); }
Response download(Request& r) { return r.ctx.store->download(r); }
Response desktop_file(Request& r) { return r.ctx.store->desktop_file(r); }

const RouteEntry kTable[] = {
    {"POST", "/", Access::open, upload},
    {"GET", "/objects/{id}", Access::open, download},
    {"GET", "/desktop/{name}", Access::open, desktop_file},
};
}  // namespace

const std::span<const RouteEntry> kStoreRoutes(kTable);

}  // namespace vemo::cloud
