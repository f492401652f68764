#pragma once
// The object store beside the API: multipart form posts signed by an upload credential, and
// time-limited signed GET URLs. Failures answer in XML with a Message element.

#include <filesystem>
#include <optional>
#include <string>

#include "context.h"
#include "http.h"

namespace vemo::cloud {

class Router;

struct StoredObject {
  std::string id;
  int64_t size = 0;
  std::string content_type;
  std::string filename;
  int64_t created_at = 0;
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

  void add_routes(Router& router);

 private:
  Response upload(Request& r);
  Response download(Request& r);

  Context& ctx_;
  std::filesystem::path dir_;
};

// The XML failure body of the store.
std::string store_error_xml(const ApiError& e);

}  // namespace vemo::cloud
