#include "scanner/case_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/text/ascii_text.h"
#include "lib/text/media_type.h"
#include "lib/text/utf8.h"
#include "scanner/names.h"

namespace vemo::scanner {

std::optional<std::string_view> file_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return name.substr(dot + 1);
}

std::optional<std::string_view> accepted_extension(std::string_view extension) {
  for (const auto e : kCaseFileExtensions) {
    if (ascii_iequals(extension, e)) return media_type_of_extension(e);
  }
  return std::nullopt;
}

namespace {

class Walker {
 public:
  explicit Walker(const std::function<void(const WalkedFile&)>& visit) : visit_(visit) {}

  // Takes ownership of `fd`, an open directory at `depth`.
  void walk(int fd, unsigned depth) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
      close(fd);
      return;
    }
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      unsigned char type = entry->d_type;
      struct stat st {};
      bool have_stat = false;
      if (type == DT_UNKNOWN) {
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        have_stat = true;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
      }
      if (type == DT_DIR) {
        if (depth + 1 >= kMaxWalkDepth) continue;  // its entries would lie beyond the bound
        if (is_ignored_folder(utf8_lossy(name))) continue;
        const int child = openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) continue;
        const std::size_t mark = relative_dir_.size();
        if (!relative_dir_.empty()) relative_dir_.push_back('/');
        relative_dir_.append(name);
        walk(child, depth + 1);
        relative_dir_.resize(mark);
        continue;
      }
      if (type != DT_REG) continue;  // links, devices, pipes and sockets are not plain files
      const auto extension = file_extension(name);
      if (!extension) continue;
      const auto mime_type = accepted_extension(*extension);
      if (!mime_type) continue;
      if (!have_stat && fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISREG(st.st_mode)) continue;
      WalkedFile file{name, relative_dir_, *mime_type, static_cast<std::uint64_t>(st.st_size), std::nullopt};
      if (st.st_mtim.tv_sec >= 0) file.modified = static_cast<std::uint64_t>(st.st_mtim.tv_sec);
      visit_(file);
    }
    closedir(dir);
  }

 private:
  const std::function<void(const WalkedFile&)>& visit_;
  std::string relative_dir_;
};

}  // namespace

void walk_case_files(const std::string& folder, const std::function<void(const WalkedFile&)>& visit) {
  if (folder.find('\0') != std::string::npos) return;
  // The folder itself is entered even when it is a link.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Walker(visit).walk(fd, 0);
}

}  // namespace vemo::scanner
