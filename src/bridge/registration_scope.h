#pragma once
// Which folders create_cases may register. A page in the window must not widen the file commands'
// reach to a folder the user never picked, so there a folder is registered only at or below one the
// user chose in the window's own folder dialog during this run, or when it is registered already, and
// never when it is hidden. The command-line driver, which no page reaches, registers any folder that
// passes the registration checks.

#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

namespace vemo {

// The folders the user chose in the folder dialog during this run. Shared by the window's thread,
// which records the dialog's answers, and the command workers, which read them.
class FolderGrants {
 public:
  // Records the folder's canonical path; a path that does not resolve grants nothing.
  void grant(std::string_view folder);
  // True when the canonical path lies at or below a granted folder.
  bool covers(const std::filesystem::path& canonical) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> folders_;
};

class RegistrationScope {
 public:
  // The command-line driver's rule: only the registration checks.
  static RegistrationScope any_folder() { return RegistrationScope(nullptr); }
  // The window's rule: the checks, no hidden folder, and only granted or already registered folders.
  static RegistrationScope granted_by(const FolderGrants& grants) { return RegistrationScope(&grants); }

  // Nothing for any_folder().
  const FolderGrants* grants() const { return grants_; }

 private:
  explicit RegistrationScope(const FolderGrants* grants) : grants_(grants) {}
  const FolderGrants* grants_;
};

// True when a component of the path, "." and ".." aside, names a hidden item (starts with ".").
bool has_hidden_component(const std::filesystem::path& path);

}  // namespace vemo
