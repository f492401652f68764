#include "shell/window/process_facility.h"

#include <limits.h>
#include <stdlib.h>

namespace vemo::shell {

ProcessInfo current_process_info(int argc, char** argv) {
  ProcessInfo info;
  char resolved[PATH_MAX];
  if (realpath("/proc/self/exe", resolved)) info.executable = resolved;
  for (int i = 1; i < argc; ++i) info.arguments.emplace_back(argv[i]);
  return info;
}

}  // namespace vemo::shell
