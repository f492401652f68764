#include "shell/updater/executable_replacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace vemo::shell {
namespace {

std::string reason(int error) { return std::strerror(error); }

std::string folder_of(const std::string& target) {
  const std::string folder = std::filesystem::path(target).parent_path().string();
  return folder.empty() ? "." : folder;
}

void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The rename has happened; a folder that cannot be synced leaves it in place, only less durable.
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

ExecutableReplacement::ExecutableReplacement(std::string target, std::string temporary, int fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

ExecutableReplacement::ExecutableReplacement(ExecutableReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      head_(other.head_),
      head_size_(other.head_size_) {
  other.temporary_.clear();
}

ExecutableReplacement::~ExecutableReplacement() { discard(); }

void ExecutableReplacement::discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, std::string()).c_str());
}

Result<ExecutableReplacement> ExecutableReplacement::begin(const std::string& target) {
  const std::string folder = folder_of(target);
  std::string pattern = folder + "/." + std::filesystem::path(target).filename().string() + ".update-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return fail("无法写入程序所在的文件夹 " + folder + "：" + reason(errno));
  return ExecutableReplacement(target, std::move(pattern), fd);
}

Result<void> ExecutableReplacement::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return fail("写入新程序失败：文件已关闭");
  const std::size_t keep = std::min(bytes.size(), head_.size() - head_size_);
  std::memcpy(head_.data() + head_size_, bytes.data(), keep);
  head_size_ += keep;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      discard();
      return fail("写入新程序失败：" + reason(error));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Result<void> ExecutableReplacement::commit() {
  if (fd_ < 0) return fail("写入新程序失败：文件已关闭");
  const auto give_up = [this](std::string message) {
    discard();
    return fail(std::move(message));
  };
  if (::fsync(fd_) != 0) return give_up("写入新程序失败：" + reason(errno));
  if (!is_x86_64_executable(std::span(head_.data(), head_size_))) {
    return give_up("更新包不是可在本机运行的 x86-64 程序，未安装");
  }
  struct stat old {};
  if (::stat(target_.c_str(), &old) != 0) return give_up("无法读取当前程序 " + target_ + "：" + reason(errno));
  if (::fchmod(fd_, old.st_mode & 07777) != 0) return give_up("无法设置新程序的权限：" + reason(errno));
  if (::close(std::exchange(fd_, -1)) != 0) return give_up("写入新程序失败：" + reason(errno));
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return give_up("无法替换程序 " + target_ + "：" + reason(errno));
  }
  temporary_.clear();
  sync_folder(folder_of(target_));
  return {};
}

}  // namespace vemo::shell
