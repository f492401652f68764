#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/window/process_facility.h"
#include "support/temp_env.h"

namespace vemo::shell {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

class ProcessFacilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Records its PID, its session and its arguments, separated by NUL bytes.
    write_file(program_, "#!/bin/sh\n"
                         "out=\"" + (dir_ / "record").string() + "\"\n"
                         "{ printf '%s\\0' \"$$\" \"$(cut -d' ' -f6 /proc/$$/stat)\"; printf '%s\\0' \"$@\"; } > \"$out.tmp\"\n"
                         "mv \"$out.tmp\" \"$out\"\n");
    fs::permissions(program_, fs::perms(0755), fs::perm_options::replace);
  }

  TempDir dir_;
  fs::path program_ = dir_ / "bin" / "vemo-desktop";
};

TEST_F(ProcessFacilityTest, RestartStartsTheProgramAgainInItsOwnSessionAndQuits) {
  const std::vector<std::string> arguments = {"--automation", "带 空格 的参数", "", "-", "$HOME", "'quoted'"};
  bool quit = false;
  auto facility = make_process_facility(ProcessInfo{program_.string(), arguments}, [&] { quit = true; });
  std::optional<Reply> answer;
  facility->handle("restart", nlohmann::json::object(), [&](Reply reply) { answer = std::move(reply); });
  EXPECT_TRUE(quit);
  EXPECT_FALSE(answer.has_value()) << "a restart that started never answers";

  int status = 0;
  const pid_t child = ::waitpid(-1, &status, 0);
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto record = testing::split_text(read_file(dir_ / "record"), '\0');
  ASSERT_GE(record.size(), 2u);
  EXPECT_EQ(record[0], std::to_string(child));
  EXPECT_EQ(record[1], std::to_string(child)) << "the new process leads a session of its own";
  EXPECT_NE(::getsid(0), child);
  EXPECT_EQ(std::vector<std::string>(record.begin() + 2, record.end()), arguments);
}

TEST_F(ProcessFacilityTest, RestartThatCannotStartAnswersAndKeepsRunning) {
  const fs::path folder_is_a_file = dir_ / "not-a-folder";
  write_file(folder_is_a_file, "");
  for (const fs::path& missing : {folder_is_a_file / "vemo-desktop", dir_ / "gone" / "vemo-desktop"}) {
    SCOPED_TRACE(missing.string());
    bool quit = false;
    auto facility = make_process_facility(ProcessInfo{missing.string(), {}}, [&] { quit = true; });
    std::optional<Reply> answer;
    facility->handle("restart", nlohmann::json::object(), [&](Reply reply) { answer = std::move(reply); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok);
    EXPECT_TRUE(answer->error.starts_with("重新启动失败：")) << answer->error;
    EXPECT_GT(answer->error.size(), std::string("重新启动失败：").size());
    EXPECT_FALSE(quit);
  }
}

}  // namespace
}  // namespace vemo::shell
