#include <algorithm>
#include <cctype>

#include "core/body.h"
#include "core/errors.h"
#include "core/objstore.h"
#include "main/files/files.h"
#include "main/files/formats.h"
#include "main/handlers.h"
#include "main/files/recognition.h"

namespace vemo::cloud::main {

namespace {
constexpr int64_t kDownloadSeconds = 600;

bool is_sha256_hex(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}
}  // namespace

Response list_file_formats(Request&) {
  json formats = json::array();
  for (const auto& f : file_formats()) {
    formats.push_back({{"extensions", json(std::vector<std::string>(f.extensions.begin(), f.extensions.end()))},
                       {"contentType", f.content_type},
                       {"extraction", extraction_name(f.extraction)}});
  }
  return Response::of({{"formats", formats}});
}

Response create_upload_credential(Request& r) {
  Fields f(r.body_json());
  auto filename = f.line("filename", true, 255);
  auto content_type = f.line("contentType", true, 200);
  auto size = f.integer("size", true, 1, ObjectStore::kMaxBytes);
  auto sha256 = f.line("sha256", false, 64);
  if (content_type && !is_uploadable_content_type(*content_type)) f.add("contentType", "Unsupported content type");
  if (sha256 && !is_sha256_hex(*sha256)) f.add("sha256", "sha256 须是 64 位十六进制");
  f.check();
  if (sha256) std::transform(sha256->begin(), sha256->end(), sha256->begin(), [](unsigned char c) { return std::tolower(c); });
  StoredFile file = create_file(r.ctx, r.tenant_id, *filename, *content_type, *size, sha256);
  return Response::of({{"upload", r.ctx.store->credential(file.id, *content_type)}, {"file", file.to_json()}}, 201);
}

Response confirm_file(Request& r) {
  return Response::of(confirm_file(r.ctx, r.tenant_id, r.param("fileId")).to_json());
}

Response get_file(Request& r) { return Response::of(get_file(r.ctx, r.tenant_id, r.param("fileId")).to_json()); }

Response recognise_file(Request& r) {
  StoredFile file = get_confirmed_file(r.ctx, r.tenant_id, r.param("fileId"));
  request_recognition(r.ctx, file);
  return Response::of(get_file(r.ctx, r.tenant_id, file.id).to_json());
}

Response file_download_url(Request& r) {
  StoredFile file = get_confirmed_file(r.ctx, r.tenant_id, r.param("fileId"));
  return Response::of({{"url", r.ctx.store->signed_url(file.id, kDownloadSeconds)},
                       {"expiresAt", iso_instant(r.ctx.clock.now_s() * 1000 + kDownloadSeconds * 1000)}});
}

}  // namespace vemo::cloud::main
