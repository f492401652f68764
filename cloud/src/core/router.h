#pragma once
// The route table: literal segments win over {name} captures; the raw path is split at "/" and each
// segment percent-decoded only after matching, so "a%2Fb" stays one segment.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"

namespace vemo::cloud {

enum class Access {
  open,    // no token needed
  user,    // a valid bearer token
  member,  // a valid token and a membership of the {tenantId} of the path
};

// One row of a service's route table; `path` follows the service's prefix ("/api/iam").
struct RouteEntry {
  const char* method;
  const char* path;
  Access access;
  Response (*handler)(Request&);
};

struct Route {
  std::string method;
  std::string pattern;
  std::vector<std::string> parts;  // literal text, or "{name}"
  Access access;
  Handler handler;
};

struct Match {
  const Route* route = nullptr;
  int status = 404;  // 404 no such path, 405 path known but not this method, 400 undecodable segment
  std::vector<std::string> segments;
  std::map<std::string, std::string> params;
};

class Router {
 public:
  void add(const std::string& method, const std::string& pattern, Access access, Handler handler);
  Match match(const std::string& method, const std::string& raw_path) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<Route> routes_;
};

// Adds every row of `table` under `prefix`.
void add_routes(Router& router, std::string_view prefix, std::span<const RouteEntry> table);

std::vector<std::string> split_path(const std::string& raw_path);

}  // namespace vemo::cloud
