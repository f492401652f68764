#pragma once
// What a handler sees and gives back.

#include <libsoup/soup.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace vemo::cloud {

struct Context;

// A key of a stored record, or null when the record is no object or lacks the key: nlohmann's const
// operator[] on a missing key is undefined behaviour, not null.
inline const json& member(const json& object, const char* key) {
  static const json kNull;
  if (!object.is_object()) return kNull;
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

// The one error a handler raises; the dispatcher writes it as the body the web client reads.
struct ApiError {
  int status;
  std::string code;
  std::string message;  // Chinese, shown to the user unchanged
  std::string field;    // the request key at fault, when one key is
  std::string type;
  json details;  // null: absent
  json extra;    // more keys of the error body itself, beside message and code (null: none)
};

struct Response;
// Runs on a worker; the function it returns runs back on the server's main context.
using Work = std::function<std::function<Response()>()>;
// Takes over the message (streams); called on the main context.
using Stream = std::function<void(SoupServerMessage*)>;

struct Response {
  int status = 200;
  std::string content_type = "application/json; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  Work work;
  Stream stream;

  static Response of(const json& value, int status = 200);
  static Response empty() {
    Response r;
    r.status = 204;
    r.content_type.clear();
    return r;
  }
  static Response later(Work w) {
    Response r;
    r.work = std::move(w);
    return r;
  }
  static Response streaming(Stream s) {
    Response r;
    r.stream = std::move(s);
    return r;
  }
};

struct Request {
  Request(Context& c, SoupServerMessage* m) : ctx(c), msg(m) {}

  Context& ctx;
  SoupServerMessage* msg = nullptr;
  std::string method;
  std::string raw_path;
  std::vector<std::string> segments;            // percent-decoded
  std::map<std::string, std::string> params;    // {name} captures, decoded
  std::map<std::string, std::string> query;     // decoded
  std::string body;                             // raw bytes
  std::string route;                            // the matched pattern, e.g. "POST /api/iam/sessions"

  // Filled by the access check.
  std::string user_id;
  std::string token_hash;
  std::string tenant_id;
  std::string role;

  std::string header(const char* name) const;
  const std::string& param(const std::string& name) const;
  std::optional<std::string> query_value(const std::string& name) const;
  // The body as a JSON object ({} when empty); malformed input raises a 400.
  const json& body_json();

 private:
  std::optional<json> parsed_;
};

using Handler = std::function<Response(Request&)>;

}  // namespace vemo::cloud
