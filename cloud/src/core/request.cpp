#include "core/errors.h"
#include "core/http.h"
#include "core/util.h"

namespace vemo::cloud {

std::string Request::header(const char* name) const {
  const char* v = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), name);
  return v ? v : "";
}

const std::string& Request::param(const std::string& name) const {
  static const std::string kNone;
  auto it = params.find(name);
  return it == params.end() ? kNone : it->second;
}

std::optional<std::string> Request::query_value(const std::string& name) const {
  auto it = query.find(name);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

const json& Request::body_json() {
  if (!parsed_) {
    if (trim(body).empty()) {
      parsed_ = json::object();
    } else {
      json v = json::parse(body, nullptr, false);
      if (v.is_discarded()) throw errors::invalid_json();
      if (!v.is_object()) throw errors::not_object();
      parsed_ = std::move(v);
    }
  }
  return *parsed_;
}

Response Response::of(const json& value, int status) {
  Response r;
  r.status = status;
  r.body = dump(value);
  return r;
}

}  // namespace vemo::cloud
