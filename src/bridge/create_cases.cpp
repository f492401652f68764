#include "bridge/create_cases.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "bridge/path_policy.h"
#include "store/registry.h"

namespace vemo {
namespace {

namespace fs = std::filesystem;

// The window's rule on top of the checks: no hidden folder, and a folder the user granted or one
// registered already. The registrations are read once, and only for a folder outside every grant.
class ScopeCheck {
 public:
  ScopeCheck(const Platform& app, const RegistrationScope& scope) : app_(app), grants_(scope.grants()) {}

  Result<void> check(const CaseCandidate& candidate, const fs::path& folder) {
    if (!grants_) return {};
    if (has_hidden_component(candidate.sourcePath) || has_hidden_component(folder)) {
      return fail("不能把隐藏文件夹登记为案件文件夹：" + candidate.sourcePath);
    }
    if (grants_->covers(folder)) return {};
    if (!registered_read_) {
      auto cases = load_local_cases(app_);
      if (!cases) return cases.failure();
      registered_ = allowed_case_roots(*cases);
      registered_read_ = true;
    }
    if (std::find(registered_.begin(), registered_.end(), folder) != registered_.end()) return {};
    return fail("案件文件夹不在您选择的文件夹范围内，请重新选择：" + candidate.sourcePath);
  }

 private:
  const Platform& app_;
  const FolderGrants* grants_;
  bool registered_read_ = false;
  std::vector<fs::path> registered_;
};

}  // namespace

Result<CreateCasesResult> create_cases(const Platform& app, const std::vector<CaseCandidate>& candidates,
                                       const RegistrationScope& scope) {
  // A home folder that cannot be resolved (none, or only a relative name) does not stop the registration.
  const auto home_dir = app.home_dir();
  const auto home = home_dir.is_absolute() ? canonical_path(home_dir.native()) : std::nullopt;
  ScopeCheck in_scope(app, scope);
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
    if (auto allowed = in_scope.check(candidate, *folder); !allowed) return allowed.failure();
  }
  return import_case_candidates(app, candidates);
}

}  // namespace vemo
