#pragma once
// A temporary folder per test and a Platform whose folders live inside it and whose opener only
// records what it was asked to do.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "lib/platform.h"

namespace vemo::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vemo-bridge-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    // Canonical from the start, so that answers can be compared with paths built here.
    path_ = std::filesystem::canonical(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

 private:
  std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names of the entries of a folder, sorted.
inline std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FakePlatform : public Platform {
 public:
  explicit FakePlatform(const std::filesystem::path& base)
      : data_(base / "data"), home_(base / "home"), downloads_(base / "home" / "Downloads") {}

  Result<std::filesystem::path> app_data_dir() const override {
    std::error_code ec;
    std::filesystem::create_directories(data_, ec);
    if (ec) return fail("无法创建应用数据目录：" + ec.message());
    return data_;
  }
  std::filesystem::path home_dir() const override { return home_; }
  std::filesystem::path downloads_dir() const override { return downloads_; }
  Result<void> open_path(const std::filesystem::path& path) const override {
    calls.emplace_back("open", path);
    return opener_result;
  }
  Result<void> reveal_path(const std::filesystem::path& path) const override {
    calls.emplace_back("reveal", path);
    return opener_result;
  }

  std::filesystem::path data_, home_, downloads_;
  Result<void> opener_result;
  mutable std::vector<std::pair<std::string, std::filesystem::path>> calls;
};

}  // namespace vemo::testing
