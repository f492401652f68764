#pragma once
// Small folder trees built by the tests themselves in a fresh temporary folder.

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_env.h"

namespace vemo::testing {

namespace fs = std::filesystem;

class TempTree {
 public:
  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }

  std::string dir(const std::string& rel) const {
    fs::create_directories(path(rel));
    return path(rel);
  }
  // A file of `size` bytes (sparse beyond its first bytes), parents created.
  std::string file(const std::string& rel, std::uintmax_t size = 3) const {
    const std::string p = path(rel);
    fs::create_directories(fs::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << std::string(static_cast<std::size_t>(std::min<std::uintmax_t>(size, 16)), 'x');
    if (size > 16) fs::resize_file(p, size);
    return p;
  }
  void mtime(const std::string& rel, long long seconds) const {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (utimensat(AT_FDCWD, path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
      throw std::runtime_error("utimensat failed");
    }
  }
  void link(const std::string& target, const std::string& rel) const {
    fs::create_directories(fs::path(path(rel)).parent_path());
    fs::create_symlink(target, path(rel));
  }

 private:
  vemo::testing::TempDir dir_;
  std::string root_ = dir_.path().string();
};

}  // namespace vemo::testing
