#include "bridge/path_policy.h"

#include <stdlib.h>

#include <memory>
#include <string>

#include "store/registry.h"

namespace vemo {

std::optional<std::filesystem::path> canonical_path(std::string_view path) {
  const std::string text(path);
  // A NUL would cut the text short and name another item.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(text.c_str(), nullptr), &::free);
  if (!resolved) return std::nullopt;
  return std::filesystem::path(resolved.get());
}

bool lies_inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::vector<std::filesystem::path> allowed_case_roots(const std::vector<LocalCase>& cases) {
  std::vector<std::filesystem::path> roots;
  for (const auto& c : cases) {
    if (auto root = canonical_path(c.sourcePath)) roots.push_back(std::move(*root));
  }
  return roots;
}

Result<std::filesystem::path> authorize_case_path(const Platform& app, std::string_view path) {
  const auto canonical = canonical_path(path);
  if (!canonical) return fail("路径不存在，源文件可能已移动或删除");

  auto cases = load_local_cases(app);
  if (!cases) return cases.failure();
  auto roots = allowed_case_roots(*cases);
  // A relative Downloads path (no home folder known) would name a folder below the working folder.
  if (const auto downloads_dir = app.downloads_dir(); downloads_dir.is_absolute()) {
    if (auto downloads = canonical_path(downloads_dir.native())) roots.push_back(std::move(*downloads));
  }

  for (const auto& root : roots) {
    if (lies_inside(*canonical, root)) return *canonical;
  }
  return fail("路径不在任何已登记案件的文件夹内");
}

}  // namespace vemo
