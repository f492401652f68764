#include "shell/platform_linux.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/temp_env.h"
#include "vemo_deploy.h"

namespace fs = std::filesystem;
using vemo::LinuxPlatform;
using vemo::testing::read_file;
using vemo::testing::ScopedEnv;
using vemo::testing::TempDir;
using vemo::testing::write_file;

namespace {

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A fresh HOME with no XDG variables, so nothing of the machine's own set-up leaks into a test.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = tmp_ / "home";
    fs::create_directories(home_);
    env_.set("HOME", home_.string());
    for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) env_.unset(v);
  }
  TempDir tmp_;
  ScopedEnv env_;
  fs::path home_;
  LinuxPlatform platform_;
};

TEST_F(PlatformTest, AppDataDirDefaultsBelowHomeAndIsPrivate) {
  auto dir = platform_.app_data_dir();
  ASSERT_TRUE(dir.ok()) << dir.error();
  EXPECT_EQ(*dir, home_ / ".local/share" / vemo::deploy::VEMO_APP_ID);
  EXPECT_TRUE(fs::is_directory(*dir));
  // Case names and client folder paths are confidential: the folder and the parents we made are 0700.
  EXPECT_EQ(mode_of(*dir), 0700u);
  EXPECT_EQ(mode_of(home_ / ".local"), 0700u);
  EXPECT_EQ(mode_of(home_ / ".local/share"), 0700u);
}

TEST_F(PlatformTest, AppDataDirFollowsXdgDataHomeOnEveryCall) {
  env_.set("XDG_DATA_HOME", (tmp_ / "data1").string());
  auto first = platform_.app_data_dir();
  env_.set("XDG_DATA_HOME", (tmp_ / "data2").string());
  auto second = platform_.app_data_dir();
  // A relative value is not a valid XDG base folder and is ignored.
  env_.set("XDG_DATA_HOME", "relative/data");
  auto third = platform_.app_data_dir();
  ASSERT_TRUE(first.ok() && second.ok() && third.ok());
  EXPECT_EQ(*first, tmp_ / "data1" / vemo::deploy::VEMO_APP_ID);
  EXPECT_EQ(*second, tmp_ / "data2" / vemo::deploy::VEMO_APP_ID);
  EXPECT_EQ(*third, home_ / ".local/share" / vemo::deploy::VEMO_APP_ID);
  EXPECT_TRUE(fs::is_directory(*second));
}

TEST_F(PlatformTest, AppDataDirKeepsAnExistingFolderAsItIs) {
  fs::path dir = home_ / ".local/share" / vemo::deploy::VEMO_APP_ID;
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  write_file(dir / "keep.txt", "x");
  auto got = platform_.app_data_dir();
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, dir);
  EXPECT_EQ(read_file(dir / "keep.txt"), "x");
}

TEST_F(PlatformTest, AppDataDirBelowARegularFileFails) {
  write_file(tmp_ / "plain-file", "not a folder");
  env_.set("XDG_DATA_HOME", (tmp_ / "plain-file" / "data").string());
  auto dir = platform_.app_data_dir();
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.error().rfind("无法创建应用数据目录：", 0), 0u) << dir.error();
  EXPECT_NE(dir.error().find("plain-file"), std::string::npos) << dir.error();
}

TEST_F(PlatformTest, HomeDirIsHomeOrThePasswordEntry) {
  EXPECT_EQ(platform_.home_dir(), home_);
  env_.unset("HOME");
  struct passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(platform_.home_dir(), fs::path(pw->pw_dir));
}

struct DownloadsCase {
  const char* name;
  const char* user_dirs;  // nullptr: no user-dirs.dirs at all
  const char* expected;   // "~" stands for the test's HOME
};

void PrintTo(const DownloadsCase& c, std::ostream* os) { *os << c.name; }

class DownloadsDirTest : public PlatformTest, public ::testing::WithParamInterface<DownloadsCase> {};

fs::path expand(const char* text, const fs::path& home) {
  std::string s = text;
  if (s.rfind("~", 0) == 0) return fs::path(home.string() + s.substr(1));
  return fs::path(s);
}

TEST_P(DownloadsDirTest, ReadsUserDirs) {
  const auto& c = GetParam();
  if (c.user_dirs) write_file(home_ / ".config/user-dirs.dirs", c.user_dirs);
  EXPECT_EQ(platform_.downloads_dir(), expand(c.expected, home_));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadsDirTest,
    ::testing::Values(
        DownloadsCase{"NoFile", nullptr, "~/Downloads"},
        DownloadsCase{"HomeRelativeChinese", "XDG_DESKTOP_DIR=\"$HOME/桌面\"\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
                      "~/下载"},
        DownloadsCase{"Absolute", "XDG_DOWNLOAD_DIR=\"/srv/incoming/dl\"\n", "/srv/incoming/dl"},
        DownloadsCase{"SpacesAndTrailingSlash", "  XDG_DOWNLOAD_DIR = \"$HOME/My Files/\"\n", "~/My Files"},
        DownloadsCase{"EscapedQuote", "XDG_DOWNLOAD_DIR=\"$HOME/a\\\"b\"\n", "~/a\"b"},
        DownloadsCase{"CommentedOut", "# XDG_DOWNLOAD_DIR=\"$HOME/old\"\n", "~/Downloads"},
        DownloadsCase{"LastEntryWins", "XDG_DOWNLOAD_DIR=\"$HOME/one\"\nXDG_DOWNLOAD_DIR=\"$HOME/two\"\n", "~/two"},
        DownloadsCase{"RelativeValueIgnored", "XDG_DOWNLOAD_DIR=\"dl\"\n", "~/Downloads"},
        DownloadsCase{"OtherKeyOnly", "XDG_DOWNLOAD_DIRS=\"$HOME/x\"\n", "~/Downloads"},
        DownloadsCase{"HomeItself", "XDG_DOWNLOAD_DIR=\"$HOME\"\n", "~/Downloads"},
        DownloadsCase{"HomeWithSlash", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", "~/Downloads"},
        DownloadsCase{"HomeViaDots", "XDG_DOWNLOAD_DIR=\"$HOME/x/..\"\n", "~/Downloads"},
        DownloadsCase{"FileSystemRoot", "XDG_DOWNLOAD_DIR=\"/\"\n", "~/Downloads"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, DownloadsDirRefusesAnAncestorOfHome) {
  write_file(home_ / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + tmp_.path().string() + "\"\n");
  EXPECT_EQ(platform_.downloads_dir(), home_ / "Downloads");
}

TEST_F(PlatformTest, DownloadsDirFollowsXdgConfigHomeAndFileChanges) {
  fs::path config = tmp_ / "config";
  env_.set("XDG_CONFIG_HOME", config.string());
  write_file(home_ / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/ignored\"\n");
  write_file(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/first\"\n");
  EXPECT_EQ(platform_.downloads_dir(), home_ / "first");
  write_file(config / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/second\"\n");
  EXPECT_EQ(platform_.downloads_dir(), home_ / "second");
  fs::path other_home = tmp_ / "other-home";
  env_.set("HOME", other_home.string());
  EXPECT_EQ(platform_.downloads_dir(), other_home / "second");
}

// The opener tests install a private default handler: a script that writes the path it was given.
class OpenerTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    fs::path data = tmp_ / "xdg-data";
    fs::path config = tmp_ / "xdg-config";
    marker_ = tmp_ / "opened.txt";
    env_.set("XDG_DATA_HOME", data.string());
    env_.set("XDG_DATA_DIRS", data.string());
    env_.set("XDG_CONFIG_HOME", config.string());
    env_.set("XDG_CONFIG_DIRS", config.string());
    env_.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (tmp_ / "no-bus").string());
    fs::path script = tmp_ / "opener.sh";
    write_file(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + marker_.string() + ".part' && mv '" + marker_.string() +
                           ".part' '" + marker_.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    if (install_handler_) {
      write_file(data / "applications/vemo-test-opener.desktop",
                 "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" + script.string() +
                     " %f\nMimeType=inode/directory;\nNoDisplay=true\n");
      write_file(config / "mimeapps.list", "[Default Applications]\ninode/directory=vemo-test-opener.desktop\n");
    }
    folder_ = tmp_ / "案件 甲";
    fs::create_directories(folder_ / "sub");
  }

  // The handler runs as a child process: wait for what it wrote.
  std::string wait_for_marker() {
    for (int i = 0; i < 200 && !fs::exists(marker_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return read_file(marker_);
  }

  bool install_handler_ = true;
  fs::path marker_;
  fs::path folder_;
};

TEST_F(OpenerTest, OpenPathHandsTheItemToTheDefaultHandler) {
  auto r = platform_.open_path(folder_);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(wait_for_marker(), folder_.string());
}

TEST_F(OpenerTest, RevealWithoutFileManagerOpensTheParentFolder) {
  auto r = platform_.reveal_path(folder_ / "sub");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(wait_for_marker(), folder_.string());
}

class NoHandlerTest : public OpenerTest {
 protected:
  void SetUp() override {
    install_handler_ = false;
    OpenerTest::SetUp();
  }
};

TEST_F(NoHandlerTest, OpenAndRevealFailWithTheOpenMessage) {
  for (auto r : {platform_.open_path(folder_), platform_.reveal_path(folder_ / "sub")}) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("打开失败：", 0), 0u) << r.error();
    EXPECT_GT(r.error().size(), std::string("打开失败：").size());
  }
}

// A stand-in file manager on a private session bus, served from its own thread.
class FakeFileManager {
 public:
  explicit FakeFileManager(const std::string& address) {
    thread_ = std::thread([this, address] { run(address); });
    std::unique_lock lock(mu_);
    cv_.wait(lock, [this] { return ready_; });
  }
  ~FakeFileManager() {
    stop_ = true;
    if (context_) g_main_context_wakeup(context_);
    thread_.join();
  }
  std::vector<std::string> items() {
    std::lock_guard lock(mu_);
    return items_;
  }
  bool registered() const { return registered_; }

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* params, GDBusMethodInvocation* invocation, gpointer self_ptr) {
    auto* self = static_cast<FakeFileManager*>(self_ptr);
    if (g_strcmp0(method, "ShowItems") == 0) {
      GVariantIter* iter = nullptr;
      const gchar* startup = nullptr;
      g_variant_get(params, "(as&s)", &iter, &startup);
      const gchar* uri = nullptr;
      std::lock_guard lock(self->mu_);
      while (g_variant_iter_loop(iter, "&s", &uri)) self->items_.push_back(uri);
      g_variant_iter_free(iter);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void run(const std::string& address) {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    GDBusConnection* conn = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (conn) {
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(
          "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
          "<arg type='as' direction='in'/><arg type='s' direction='in'/></method></interface></node>",
          nullptr);
      GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
      guint id = g_dbus_connection_register_object(conn, "/org/freedesktop/FileManager1", info->interfaces[0],
                                                   &vtable, this, nullptr, nullptr);
      GVariant* owned = g_dbus_connection_call_sync(
          conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
          nullptr);
      registered_ = id != 0 && owned != nullptr;
      if (owned) g_variant_unref(owned);
      {
        std::lock_guard lock(mu_);
        ready_ = true;
      }
      cv_.notify_all();
      while (!stop_) g_main_context_iteration(context_, TRUE);
      g_dbus_connection_unregister_object(conn, id);
      g_dbus_node_info_unref(info);
      g_dbus_connection_close_sync(conn, nullptr, nullptr);
      g_object_unref(conn);
    } else {
      std::lock_guard lock(mu_);
      ready_ = true;
      cv_.notify_all();
    }
    g_main_context_pop_thread_default(context_);
  }

  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> registered_{false};
  GMainContext* context_ = nullptr;
  std::vector<std::string> items_;
};

TEST_F(OpenerTest, RevealAsksTheFileManagerToShowTheItem) {
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  g_test_dbus_up(bus);
  std::string address = g_test_dbus_get_bus_address(bus);
  env_.set("DBUS_SESSION_BUS_ADDRESS", address);
  {
    FakeFileManager manager(address);
    ASSERT_TRUE(manager.registered());
    fs::path item = folder_ / "sub";
    auto r = platform_.reveal_path(item);
    ASSERT_TRUE(r.ok()) << r.error();
    GFile* file = g_file_new_for_path(item.c_str());
    char* uri = g_file_get_uri(file);
    EXPECT_EQ(manager.items(), std::vector<std::string>{uri});
    g_free(uri);
    g_object_unref(file);
  }
  // The handler was not needed: nothing was opened.
  EXPECT_FALSE(fs::exists(marker_));
  g_test_dbus_stop(bus);
  g_object_unref(bus);
}

}  // namespace
