#pragma once
// What the native core needs of the operating system. The Linux implementation lives in
// src/shell (GTK-free); tests pass fakes or point HOME/XDG_* at temporary folders.

#include <filesystem>

#include "lib/result.h"

namespace vemo {

class Platform {
 public:
  virtual ~Platform() = default;

  // The per-user application-data folder (created with mode 0700 when missing),
  // or "无法创建应用数据目录：{cause}".
  virtual Result<std::filesystem::path> app_data_dir() const = 0;
  // The user's home folder.
  virtual std::filesystem::path home_dir() const = 0;
  // The user's Downloads folder (it may not exist yet).
  virtual std::filesystem::path downloads_dir() const = 0;
  // Opens a file or folder with its default program. Failure: the whole message "打开失败：{cause}",
  // which open_case_path answers as it is.
  virtual Result<void> open_path(const std::filesystem::path& path) const = 0;
  // Shows the item selected in the file manager. Failure: as for open_path.
  virtual Result<void> reveal_path(const std::filesystem::path& path) const = 0;
};

}  // namespace vemo
