#pragma once
// Runs build/vemo-bridge (VEMO_BRIDGE_EXE) as a separate process with the test's environment: the input
// on stdin, stdout and stderr captured through files in a work folder and removed afterwards.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_env.h"

extern char** environ;

namespace vemo::testing {

struct BridgeRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

inline BridgeRun run_bridge(const std::filesystem::path& work, const std::vector<std::string>& args,
                            const std::string& input) {
  const auto in = work / ".stdin", out = work / ".stdout", err = work / ".stderr";
  write_file(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(VEMO_BRIDGE_EXE)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, VEMO_BRIDGE_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  BridgeRun run;
  if (rc != 0) {
    run.err = "spawn failed";
  } else {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = read_file(out);
    run.err = read_file(err);
  }
  std::error_code ignored;
  for (const auto& f : {in, out, err}) std::filesystem::remove(f, ignored);
  return run;
}

}  // namespace vemo::testing
