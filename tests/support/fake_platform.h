#pragma once
// The platform of the core tests: its folders live inside a folder the test owns, and its opener only
// records what it was asked to do.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "lib/platform.h"

namespace vemo::testing {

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
