#include "shell/updater/executable_replacement.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_env.h"

namespace vemo::shell {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string own_program() { return read_file("/proc/self/exe"); }

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Result<void> write_text(ExecutableReplacement& replacement, const std::string& text) {
  return replacement.write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

class ExecutableReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(target_, "old program");
    fs::permissions(target_, fs::perms(0751), fs::perm_options::replace);
  }
  TempDir dir_;
  fs::path target_ = dir_ / "bin" / "vemo-desktop";
};

TEST_F(ExecutableReplacementTest, RenamesTheCheckedProgramOverTheOldOneWithItsMode) {
  const std::string program = own_program();
  auto replacement = ExecutableReplacement::begin(target_.string());
  ASSERT_TRUE(replacement) << replacement.error();
  EXPECT_EQ(fs::path(replacement->temporary_path()).parent_path(), target_.parent_path());
  // The header arrives split over writes, as a download's chunks do.
  ASSERT_TRUE(write_text(*replacement, program.substr(0, 10)));
  EXPECT_EQ(read_file(target_), "old program");
  ASSERT_TRUE(write_text(*replacement, program.substr(10)));
  const auto committed = replacement->commit();
  ASSERT_TRUE(committed) << committed.error();

  EXPECT_EQ(read_file(target_), program);
  EXPECT_EQ(fs::status(target_).permissions(), fs::perms(0751));
  EXPECT_EQ(names_in(target_.parent_path()), std::vector<std::string>{"vemo-desktop"});
}

TEST_F(ExecutableReplacementTest, RefusesContentThatIsNotAnX86_64Program) {
  std::string arm = own_program();
  arm[18] = static_cast<char>(183);  // e_machine: AArch64
  arm[19] = 0;
  for (const std::string& content : {std::string("#!/bin/sh\necho hi\n"), arm, std::string()}) {
    auto replacement = ExecutableReplacement::begin(target_.string());
    ASSERT_TRUE(replacement) << replacement.error();
    ASSERT_TRUE(write_text(*replacement, content));
    const auto committed = replacement->commit();
    ASSERT_FALSE(committed);
    EXPECT_EQ(committed.error(), "更新包不是可在本机运行的 x86-64 程序，未安装");
    EXPECT_EQ(read_file(target_), "old program");
    EXPECT_EQ(names_in(target_.parent_path()), std::vector<std::string>{"vemo-desktop"});
  }
}

TEST_F(ExecutableReplacementTest, FolderThatIsAFileCannotBeWritten) {
  // Root ignores permissions, so the folder is made unusable by replacing it with a regular file.
  const fs::path moved = dir_ / "moved-bin";
  fs::rename(target_.parent_path(), moved);
  write_file(target_.parent_path(), "not a folder");

  auto replacement = ExecutableReplacement::begin(target_.string());
  ASSERT_FALSE(replacement);
  EXPECT_TRUE(replacement.error().starts_with("无法写入程序所在的文件夹 " + target_.parent_path().string() + "："))
      << replacement.error();
  EXPECT_EQ(read_file(moved / "vemo-desktop"), "old program");
  EXPECT_EQ(read_file(target_.parent_path()), "not a folder");
}

TEST_F(ExecutableReplacementTest, AbandonedReplacementLeavesNothingBehind) {
  {
    auto replacement = ExecutableReplacement::begin(target_.string());
    ASSERT_TRUE(replacement) << replacement.error();
    ASSERT_TRUE(write_text(*replacement, own_program()));
    // Moving it keeps one owner of the temporary file.
    ExecutableReplacement moved(std::move(*replacement));
    EXPECT_EQ(names_in(target_.parent_path()).size(), 2u);
  }
  EXPECT_EQ(names_in(target_.parent_path()), std::vector<std::string>{"vemo-desktop"});
  EXPECT_EQ(read_file(target_), "old program");
}

TEST_F(ExecutableReplacementTest, OldProgramGoneBeforeCommitIsReported) {
  auto replacement = ExecutableReplacement::begin(target_.string());
  ASSERT_TRUE(replacement) << replacement.error();
  ASSERT_TRUE(write_text(*replacement, own_program()));
  fs::remove(target_);
  const auto committed = replacement->commit();
  ASSERT_FALSE(committed);
  EXPECT_TRUE(committed.error().starts_with("无法读取当前程序 " + target_.string())) << committed.error();
  EXPECT_TRUE(fs::is_empty(target_.parent_path()));
}

}  // namespace
}  // namespace vemo::shell
