#include "bridge/registration_scope.h"

#include <algorithm>

#include "bridge/path_policy.h"

namespace vemo {

void FolderGrants::grant(std::string_view folder) {
  auto canonical = canonical_path(folder);
  if (!canonical) return;
  std::lock_guard lock(mutex_);
  if (std::find(folders_.begin(), folders_.end(), *canonical) == folders_.end()) folders_.push_back(std::move(*canonical));
}

bool FolderGrants::covers(const std::filesystem::path& canonical) const {
  std::lock_guard lock(mutex_);
  return std::any_of(folders_.begin(), folders_.end(),
                     [&](const std::filesystem::path& folder) { return lies_inside(canonical, folder); });
}

bool has_hidden_component(const std::filesystem::path& path) {
  return std::any_of(path.begin(), path.end(), [](const std::filesystem::path& part) {
    const std::string& name = part.native();
    return name.starts_with('.') && name != "." && name != "..";
  });
}

}  // namespace vemo
