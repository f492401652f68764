#include "lib/file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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
  // Closes now and reports whether the close succeeded.
  int close_now() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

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
  if (static_cast<std::uint64_t>(info.st_size) > READ_LIMIT_BYTES) return fail("文件超过 100MB，暂不支持上传");

  // O_NONBLOCK: an item swapped for a FIFO after the check above must not hang the open.
  Fd fd(::open(c_path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return fail("读取文件失败：" + errno_text(errno));
  if (::fstat(fd.get(), &info) != 0) return fail("读取文件信息失败：" + errno_text(errno));
  if (!S_ISREG(info.st_mode)) return fail("路径不是文件");

  // The file may grow after the size check: read at most one byte past the limit.
  std::vector<std::uint8_t> bytes;
  bytes.resize(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), READ_LIMIT_BYTES) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > READ_LIMIT_BYTES) break;
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, READ_LIMIT_BYTES + 1));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("读取文件失败：" + errno_text(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > READ_LIMIT_BYTES) return fail("文件超过 100MB，暂不支持上传");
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

  if (file_name.find('\0') != std::string_view::npos) return fail("文件名非法");
  std::string name(trim_white_space(sanitize_file_name(file_name)));
  if (name.empty() || name == "." || name == "..") return fail("文件名非法");
  if (is_reserved_device_name(split_name(name).first)) name.insert(0, "_");

  auto content = decode_base64_strict(content_base64);
  if (!content) return fail("base64 数据非法：" + content.error());

  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return fail(format_write_error(std::error_code(errno, std::generic_category())));

  const auto [stem, extension] = split_name(name);
  std::string chosen = name;
  int created = -1;
  for (unsigned n = 0;; ++n) {
    if (n > 0) {
      if (n > MAX_NAME_SUFFIX) return fail("同名文件过多，无法生成不重名的文件");
      chosen = stem + "（" + std::to_string(n) + "）" + extension;
    }
    // O_EXCL refuses any existing entry, a dangling symbolic link included, in one step.
    do {
      created = ::openat(dir.get(), chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    } while (created < 0 && errno == EINTR);
    if (created >= 0) break;
    if (errno != EEXIST) return fail(format_write_error(std::error_code(errno, std::generic_category())));
  }

  Fd file(created);
  int err = 0;
  bool written = write_all(file.get(), *content, err);
  if (written && file.close_now() != 0) {
    err = errno;
    written = false;
  }
  if (!written) {
    // Leave no truncated file under the user's name.
    ::unlinkat(dir.get(), chosen.c_str(), 0);
    return fail(format_write_error(std::error_code(err, std::generic_category())));
  }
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
