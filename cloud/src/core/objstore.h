#pragma once
// The object store beside the API: multipart form posts signed by an upload credential, and
// time-limited signed GET URLs. Failures answer in XML with a Message element.

#include <filesystem>
#include <optional>
#include <string>

#include "core/context.h"
#include "core/router.h"

namespace vemo::cloud {

struct StoredObject {
  std::string id;
  int64_t size = 0;
  std::string content_type;
  std::string filename;
  int64_t created_at = 0;
  std::string sha256;  // lower-case hex of the stored bytes
};

class ObjectStore {
 public:
  static constexpr int64_t kMaxBytes = 20971520;  // 20 MiB, inclusive

  explicit ObjectStore(Context& ctx);

  // {host, fields} for one form post of the object `object_id`; valid for ttl_s seconds.
  json credential(const std::string& object_id, const std::string& content_type, int64_t ttl_s = 900) const;
  std::string signed_url(const std::string& object_id, int64_t ttl_s = 600) const;
  std::optional<StoredObject> find(const std::string& object_id) const;
  std::filesystem::path file_of(const std::string& object_id) const;  // only for a valid id
  // Keeps the bytes of `object_id` with their digest, replacing what was there (a 500 when writing fails).
  void put(const std::string& object_id, std::string_view bytes, const std::string& content_type,
           const std::string& filename);

  Response upload(Request& r);    // POST / (a form under a signed policy)
  Response download(Request& r);  // GET /objects/{id} (a signed URL)
  Response desktop_file(Request& r);  // GET /desktop/{name}, from DIR/desktop/

 private:

  Context& ctx_;
  std::filesystem::path dir_;
};

// The store origin's routes.
extern const std::span<const RouteEntry> kStoreRoutes;

// The XML failure body of the store.
std::string store_error_xml(const ApiError& e);

}  // namespace vemo::cloud
