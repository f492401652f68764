#include "core/router.h"

#include "core/util.h"
#include "lib/text/utf8.h"

namespace vemo::cloud {

std::vector<std::string> split_path(const std::string& raw_path) {
  std::vector<std::string> out;
  size_t start = raw_path.empty() || raw_path[0] != '/' ? 0 : 1;
  while (true) {
    size_t slash = raw_path.find('/', start);
    out.push_back(raw_path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

void Router::add(const std::string& method, const std::string& pattern, Access access, Handler handler) {
  routes_.push_back(Route{method, method + " " + pattern, split_path(pattern), access, std::move(handler)});
}

void add_routes(Router& router, std::string_view prefix, std::span<const RouteEntry> table) {
  for (const RouteEntry& row : table) router.add(row.method, std::string(prefix) + row.path, row.access, row.handler);
}

namespace {
bool is_capture(const std::string& part) { return part.size() > 2 && part.front() == '{' && part.back() == '}'; }
}  // namespace

Match Router::match(const std::string& method, const std::string& raw_path) const {
  std::vector<std::string> raw = split_path(raw_path);
  const Route* best = nullptr;
  std::vector<bool> best_mask;
  bool path_known = false;
  for (const Route& r : routes_) {
    if (r.parts.size() != raw.size()) continue;
    std::vector<bool> mask(raw.size());
    bool ok = true;
    for (size_t i = 0; i < raw.size() && ok; ++i) {
      if (is_capture(r.parts[i])) {
        ok = !raw[i].empty();
      } else {
        ok = r.parts[i] == raw[i];
        mask[i] = true;
      }
    }
    if (!ok) continue;
    // Among routes that fit, the one whose earliest differing segment is literal wins.
    if (r.method != method) {
      path_known = true;
      continue;
    }
    if (!best || mask > best_mask) {
      best = &r;
      best_mask = mask;
    }
  }
  Match m;
  if (!best) {
    m.status = path_known ? 405 : 404;
    return m;
  }
  for (size_t i = 0; i < raw.size(); ++i) {
    auto decoded = percent_decode(raw[i], false);
    if (!decoded || !is_valid_utf8(*decoded) || decoded->find('\0') != std::string::npos) {
      m.status = 400;
      return m;
    }
    if (is_capture(best->parts[i])) m.params[best->parts[i].substr(1, best->parts[i].size() - 2)] = *decoded;
    m.segments.push_back(std::move(*decoded));
  }
  m.route = best;
  m.status = 200;
  return m;
}

}  // namespace vemo::cloud
