#pragma once
// Runs a program found on PATH with an argument vector (never through a shell), standard input empty,
// standard output captured, standard error dropped, killed once the time limit has passed.

#include <chrono>
#include <string>
#include <vector>

namespace vemo::cloud::main::recordings {

struct ToolRun {
  bool started = false;    // false: the program could not be started (not installed, say)
  bool timed_out = false;  // killed at the time limit
  int exit_code = -1;      // the exit status when it exited by itself, else -1
  std::string output;      // everything it wrote to standard output

  bool succeeded() const { return started && !timed_out && exit_code == 0; }
};

ToolRun run_tool(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

}  // namespace vemo::cloud::main::recordings
