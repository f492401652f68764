#include "core/shipped.h"

#include <stdexcept>
#include <string>

namespace vemo::cloud {

const ShippedFile* find_shipped(std::string_view path) {
  for (const ShippedFile& f : shipped_files()) {
    if (path == f.path) return &f;
  }
  return nullptr;
}

json shipped_json(std::string_view path) {
  const ShippedFile* f = find_shipped(path);
  if (!f) throw std::runtime_error("shipped data file missing: " + std::string(path));
  return json::parse(f->bytes);
}

}  // namespace vemo::cloud
