#pragma once
// The Linux side of vemo::Platform, free of GTK so that the native core and its tests build without a
// display. Every call reads HOME and the XDG variables afresh: nothing is cached between calls.

#include "lib/platform.h"

namespace vemo {

class LinuxPlatform : public Platform {
 public:
  // ${XDG_DATA_HOME:-$HOME/.local/share}/<application id>, created 0700 (missing parents too).
  Result<std::filesystem::path> app_data_dir() const override;
  // $HOME, or the password database's entry when HOME is unset.
  std::filesystem::path home_dir() const override;
  // XDG_DOWNLOAD_DIR of user-dirs.dirs; ~/Downloads when it is absent or names the home folder or above.
  std::filesystem::path downloads_dir() const override;
  // Default handler of the item's file URI. Failure: "打开失败：{cause}".
  Result<void> open_path(const std::filesystem::path& path) const override;
  // FileManager1.ShowItems on the session bus, else the parent folder opened. Failure: "打开失败：{cause}".
  Result<void> reveal_path(const std::filesystem::path& path) const override;
};

}  // namespace vemo
