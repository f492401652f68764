#include "bridge/create_cases.h"

#include <sys/stat.h>

#include "bridge/path_policy.h"
#include "store/registry.h"

namespace vemo {

Result<CreateCasesResult> create_cases(const Platform& app, const std::vector<CaseCandidate>& candidates) {
  // A home folder that cannot be resolved (none, or only a relative name) does not stop the registration.
  const auto home_dir = app.home_dir();
  const auto home = home_dir.is_absolute() ? canonical_path(home_dir.native()) : std::nullopt;
  for (const auto& candidate : candidates) {
    if (!candidate.selected) continue;
    const auto folder = canonical_path(candidate.sourcePath);
    if (!folder) return fail("案件文件夹不存在：" + candidate.sourcePath);
    struct stat info {};
    if (::stat(folder->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      return fail("案件路径不是文件夹：" + candidate.sourcePath);
    }
    if (*folder == folder->root_path()) return fail("不能把文件系统根目录登记为案件文件夹");
    if (home && lies_inside(*home, *folder)) return fail("案件文件夹范围过大，请选择具体的案件目录");
  }
  return import_case_candidates(app, candidates);
}

}  // namespace vemo
