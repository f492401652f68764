#include "lib/path_policy.h"

#include <stdlib.h>
#include <sys/stat.h>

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

Result<CreateCasesResult> create_cases(const Platform& app, const std::vector<CaseCandidate>& candidates) {
  for (const auto& candidate : candidates) {
    if (!candidate.selected) continue;
    const auto folder = canonical_path(candidate.sourcePath);
    if (!folder) return fail("案件文件夹不存在：" + candidate.sourcePath);
    struct stat info {};
    if (::stat(folder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      return fail("案件路径不是文件夹：" + candidate.sourcePath);
    }
    if (*folder == folder->root_path()) return fail("不能把文件系统根目录登记为案件文件夹");
    // A home folder that cannot be resolved (none, or only a relative name) does not stop the registration.
    const auto home_dir = app.home_dir();
    const auto home = home_dir.is_absolute() ? canonical_path(home_dir.native()) : std::nullopt;
    if (home && lies_inside(*home, *folder)) return fail("案件文件夹范围过大，请选择具体的案件目录");
  }
  return import_case_candidates(app, candidates);
}

}  // namespace vemo
