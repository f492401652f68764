#include "shell/platform_linux.h"

#include <gio/gio.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vemo_deploy.h"

namespace vemo {
namespace fs = std::filesystem;

namespace {

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GFreeDeleter {
  void operator()(gpointer p) const { g_free(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
template <class T>
using GObj = std::unique_ptr<T, GObjectUnref>;
using GChars = std::unique_ptr<char, GFreeDeleter>;
using GErr = std::unique_ptr<GError, GErrorFree>;

std::optional<std::string> env_value(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

// An XDG base folder; the standard ignores relative values, and so do we.
fs::path xdg_base(const char* variable, const fs::path& home, const char* fallback) {
  if (auto v = env_value(variable); v && fs::path(*v).is_absolute()) return fs::path(*v);
  if (home.empty()) return {};
  return home / fallback;
}

// "/a/b/" and "/a/./b" compare equal to "/a/b".
fs::path tidy(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (!n.empty() && !n.has_filename() && n != n.root_path()) n = n.parent_path();
  return n;
}

// True when `ancestor` is `p` itself or one of its parents, component by component.
bool is_same_or_ancestor(const fs::path& ancestor, const fs::path& p) {
  auto a = ancestor.begin();
  auto b = p.begin();
  for (; a != ancestor.end(); ++a, ++b) {
    if (b == p.end() || *a != *b) return false;
  }
  return true;
}

// One value of user-dirs.dirs: `KEY="$HOME/..."` or `KEY="/..."`, backslash escaping the next character.
// GLib reads the same file but caches it for the life of the process, which would hide later changes.
std::optional<fs::path> read_user_dir(const fs::path& file, const std::string& key, const fs::path& home) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::optional<fs::path> found;
  std::string line;
  while (std::getline(in, line)) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, key.size(), key) != 0) continue;
    i = line.find_first_not_of(" \t", i + key.size());
    if (i == std::string::npos || line[i] != '=') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line[i] != '"') continue;
    ++i;
    bool relative_to_home = false;
    if (line.compare(i, 5, "$HOME") == 0 && (i + 5 == line.size() || line[i + 5] == '/' || line[i + 5] == '"')) {
      relative_to_home = true;
      i += 5;
      if (i < line.size() && line[i] == '/') ++i;
    } else if (i >= line.size() || line[i] != '/') {
      continue;
    }
    std::string value;
    while (i < line.size() && line[i] != '"') {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      value += line[i++];
    }
    if (relative_to_home) {
      if (home.empty()) continue;
      found = value.empty() ? home : home / value;
    } else {
      found = fs::path(value);
    }
  }
  return found;
}

Result<void> launch_default(const fs::path& path) {
  GObj<GFile> file(g_file_new_for_path(path.c_str()));
  GChars uri(g_file_get_uri(file.get()));
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.get(), nullptr, &raw)) {
    GErr err(raw);
    return fail(std::string("打开失败：") + (err ? err->message : "未知错误"));
  }
  return {};
}

bool show_in_file_manager(const fs::path& path) {
  GError* raw = nullptr;
  GObj<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  GErr bus_err(raw);
  if (!bus) return false;
  // The shared session connection would otherwise end the whole process when the bus goes away.
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);

  GObj<GFile> file(g_file_new_for_path(path.c_str()));
  GChars uri(g_file_get_uri(file.get()));
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", uri.get());
  raw = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw);
  GErr call_err(raw);
  if (reply == nullptr) return false;
  g_variant_unref(reply);
  return true;
}

// mkdir -p with mode 0700 for every folder it has to create.
Result<void> make_private_dirs(const fs::path& dir) {
  fs::path current;
  for (const auto& part : dir) {
    current /= part;
    struct stat st {};
    if (::stat(current.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      return fail("无法创建应用数据目录：" + current.string() + ": " + std::strerror(ENOTDIR));
    }
    if (errno != ENOENT || (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST)) {
      return fail("无法创建应用数据目录：" + current.string() + ": " + std::strerror(errno));
    }
  }
  return {};
}

}  // namespace

Result<fs::path> LinuxPlatform::app_data_dir() const {
  fs::path base = xdg_base("XDG_DATA_HOME", home_dir(), ".local/share");
  if (base.empty()) return fail("无法确定应用数据目录：找不到用户主目录");
  fs::path dir = base / deploy::VEMO_APP_ID;
  if (auto made = make_private_dirs(dir); !made) return made.failure();
  return dir;
}

fs::path LinuxPlatform::home_dir() const {
  if (auto home = env_value("HOME")) return fs::path(*home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr) {
    return fs::path(result->pw_dir);
  }
  return {};
}

fs::path LinuxPlatform::downloads_dir() const {
  fs::path home = home_dir();
  fs::path config = xdg_base("XDG_CONFIG_HOME", home, ".config");
  if (!config.empty()) {
    if (auto dir = read_user_dir(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR", home)) {
      fs::path d = tidy(*dir);
      // A Downloads entry that names the home folder (xdg-user-dirs' way of turning it off) or above
      // would open the whole home to saving.
      if (!d.empty() && !(!home.empty() && is_same_or_ancestor(d, tidy(home)))) return d;
    }
  }
  return home / "Downloads";
}

Result<void> LinuxPlatform::open_path(const fs::path& path) const { return launch_default(path); }

Result<void> LinuxPlatform::reveal_path(const fs::path& path) const {
  if (show_in_file_manager(path)) return {};
  fs::path parent = path.parent_path();
  return launch_default(parent.empty() ? fs::path(".") : parent);
}

}  // namespace vemo
