#pragma once
// Key pairs and signatures made at test time with Debian's minisign, spawned directly (no shell).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_env.h"

extern char** environ;

namespace vemo::testing {

// Runs a program found on PATH with stdin, stdout and stderr on /dev/null; answers its exit code.
inline int run_program(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh minisign key pair without password in its own folder.
class MinisignKey {
 public:
  explicit MinisignKey(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    if (run_program({"minisign", "-G", "-W", "-p", public_path(), "-s", secret_path()}) != 0) {
      throw std::runtime_error("minisign -G failed");
    }
  }

  std::string public_path() const { return (folder_ / "key.pub").string(); }
  std::string secret_path() const { return (folder_ / "key.key").string(); }
  std::string public_file() const { return read_file(public_path()); }

  // The text of the signature file of file; legacy signs without prehashing (algorithm "Ed").
  std::string sign(const std::filesystem::path& file, const std::string& trusted_comment, bool legacy = false) const {
    const std::string out = (folder_ / (file.filename().string() + ".minisig")).string();
    std::vector<std::string> argv = {"minisign", "-S", "-W", "-s", secret_path(), "-m", file.string(),
                                     "-x", out, "-t", trusted_comment};
    if (legacy) argv.insert(argv.begin() + 2, "-l");
    if (run_program(argv) != 0) throw std::runtime_error("minisign -S failed");
    return read_file(out);
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace vemo::testing
