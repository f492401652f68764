#include "bridge/file_commands.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <vector>

#include "bridge/name_checks.h"
#include "lib/text/base64.h"
#include "lib/text/utf8.h"

namespace vemo {
namespace {

std::string errno_text(int code) { return std::generic_category().message(code); }

// Stem and extension text ("." plus the extension, or empty): split at the last "." unless that
// is the first character.
std::pair<std::string, std::string> split_name(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

bool is_reserved_device_name(std::string_view stem) {
  std::string upper(stem);
  for (auto& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
    return upper[3] >= '1' && upper[3] <= '9';
  }
  return false;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool write_all(int fd, const std::vector<std::uint8_t>& bytes, int& err) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A save writes into a hidden temporary file in the target folder and links it to its name only when
// complete, so a save cut short never leaves a truncated file under the user's name. The writer holds
// an exclusive lock on its temporary file while it lives: one that can be locked was left by a save
// that died, and the next save into the folder removes it.
constexpr std::string_view kTempPrefix = ".vemo-save-";
constexpr std::string_view kTempSuffix = ".part";
constexpr std::size_t kTempRandomChars = 6;

bool is_temp_name(std::string_view name) {
  return name.size() == kTempPrefix.size() + kTempRandomChars + kTempSuffix.size() && name.starts_with(kTempPrefix) &&
         name.ends_with(kTempSuffix);
}

void sweep_stale_temporaries(int dir_fd) {
  const int list_fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list_fd < 0) return;
  DIR* dir = ::fdopendir(list_fd);
  if (dir == nullptr) {
    ::close(list_fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temp_name(entry->d_name)) continue;
    Fd temp(::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (temp.get() < 0 || ::fstat(temp.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::flock(temp.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(dir);
}

struct TempFile {
  std::string name;
  int fd = -1;
};

// Creates and locks a fresh temporary file; errno is set on failure.
bool create_temp_file(int dir_fd, TempFile& out) {
  static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(kTempPrefix);
    for (std::size_t i = 0; i < kTempRandomChars; ++i) name.push_back(kChars[random() % kChars.size()]);
    name.append(kTempSuffix);
    const int fd = ::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return false;
    }
    struct stat info {};
    // A sweep may have locked and removed it between the create and the lock: then take another.
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    out = {std::move(name), fd};
    return true;
  }
  errno = EEXIST;
  return false;
}

// Gives the temporary file the name, only when no item of that name exists. Hard links keep the
// temporary name until it is removed; file systems without them rename without replacing.
int link_exclusively(int dir_fd, const std::string& temp, const std::string& name, bool& moved) {
  moved = false;
  if (::linkat(dir_fd, temp.c_str(), dir_fd, name.c_str(), 0) == 0) return 0;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  if (::renameat2(dir_fd, temp.c_str(), dir_fd, name.c_str(), RENAME_NOREPLACE) == 0) {
    moved = true;
    return 0;
  }
  return errno;
}

// The n-th name: the name itself, then stem（n）extension, the stem shortened on a character boundary
// when the suffix would make the name longer than a file name may be.
std::string numbered_name(const std::string& name, const std::string& stem, const std::string& extension,
                          unsigned n) {
  if (n == 0) return name;
  const std::string suffix = "（" + std::to_string(n) + "）";
  const std::size_t fixed = suffix.size() + extension.size();
  std::string_view kept = stem;
  if (kept.size() + fixed > kNameMaxBytes && fixed < kNameMaxBytes) kept = utf8_prefix(kept, kNameMaxBytes - fixed);
  return std::string(kept) + suffix + extension;
}

}  // namespace

std::string sanitize_file_name(std::string_view name) {
  std::string out(name);
  for (auto& c : out) {
    switch (c) {
      case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

std::string format_write_error(const std::error_code& cause) { return "写入文件失败：" + cause.message(); }

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

Result<std::string> read_case_file(const PathCheck& authorize, std::string_view path) {
  auto canonical = authorize(path);
  if (!canonical) return canonical.failure();
  const char* c_path = canonical->c_str();

  struct stat info {};
  if (::stat(c_path, &info) != 0) return fail("读取文件信息失败：" + errno_text(errno));
  if (!S_ISREG(info.st_mode)) return fail("路径不是文件");
  if (static_cast<std::uint64_t>(info.st_size) > kReadLimitBytes) return fail("文件超过 100MB，暂不支持上传");

  // O_NONBLOCK: an item swapped for a FIFO after the check above must not hang the open.
  Fd fd(::open(c_path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return fail("读取文件失败：" + errno_text(errno));
  if (::fstat(fd.get(), &info) != 0) return fail("读取文件信息失败：" + errno_text(errno));
  if (!S_ISREG(info.st_mode)) return fail("路径不是文件");

  // The file may grow after the size check: read at most one byte past the limit.
  std::vector<std::uint8_t> bytes;
  bytes.resize(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), kReadLimitBytes) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > kReadLimitBytes) break;
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, kReadLimitBytes + 1));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("读取文件失败：" + errno_text(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > kReadLimitBytes) return fail("文件超过 100MB，暂不支持上传");
  bytes.resize(filled);
  return encode_base64(bytes);
}

Result<std::string> save_case_file(const Platform& app, const PathCheck& authorize,
                                   const std::optional<std::string>& target_dir, std::string_view file_name,
                                   std::string_view content_base64) {
  std::filesystem::path folder;
  if (target_dir && !target_dir->empty()) {
    auto canonical = authorize(*target_dir);
    if (!canonical) return canonical.failure();
    folder = std::move(*canonical);
  } else {
    folder = app.downloads_dir();
    // Without a home folder the resolver has only a relative name, which would land in the working folder.
    if (!folder.is_absolute()) return fail("找不到下载目录：无法确定用户主目录");
    // A fresh account may not have its Downloads folder yet.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }

  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return fail("目标目录不存在");

  std::string name(trim_white_space(sanitize_file_name(file_name)));
  if (name.empty() || name == "." || name == "..") return fail("文件名非法");
  if (is_reserved_device_name(split_name(name).first)) name.insert(0, "_");
  if (auto usable = check_name_text("文件名", name); !usable) return usable.failure();

  auto content = decode_base64_strict(content_base64);
  if (!content) return fail("base64 数据非法：" + content.error());

  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return fail(format_write_error(std::error_code(errno, std::generic_category())));

  const auto [stem, extension] = split_name(name);
  sweep_stale_temporaries(dir.get());
  TempFile temp;
  if (!create_temp_file(dir.get(), temp)) {
    return fail(format_write_error(std::error_code(errno, std::generic_category())));
  }
  Fd file(temp.fd);
  const auto discard = [&](int err) {
    ::unlinkat(dir.get(), temp.name.c_str(), 0);
    return fail(format_write_error(std::error_code(err, std::generic_category())));
  };
  int err = 0;
  if (!write_all(file.get(), *content, err)) return discard(err);
  if (::fsync(file.get()) != 0) return discard(errno);

  std::string chosen;
  bool moved = false;
  for (unsigned n = 0;; ++n) {
    if (n > kMaxNameSuffix) {
      ::unlinkat(dir.get(), temp.name.c_str(), 0);
      return fail("同名文件过多，无法生成不重名的文件");
    }
    chosen = numbered_name(name, stem, extension, n);
    // Like O_EXCL, a link refuses any existing entry, a dangling symbolic link included, in one step.
    const int linked = link_exclusively(dir.get(), temp.name, chosen, moved);
    if (linked == 0) break;
    if (linked != EEXIST) return discard(linked);
  }
  if (!moved) ::unlinkat(dir.get(), temp.name.c_str(), 0);
  (void)::fsync(dir.get());
  // The file closes (and its lock goes) only after its temporary name is gone.
  return path_text(folder / chosen);
}

Result<void> open_case_path(const Platform& app, const PathCheck& authorize, std::string_view path, bool reveal) {
  auto canonical = authorize(path);
  if (!canonical) return canonical.failure();
  // The opener takes the path's own bytes, so a name that is not valid UTF-8 still opens.
  // The platform's failure is already the whole "打开失败：{cause}" message.
  return reveal ? app.reveal_path(*canonical) : app.open_path(*canonical);
}

}  // namespace vemo
