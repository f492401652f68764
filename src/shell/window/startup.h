#pragma once

namespace vemo::shell {

// The whole start-up: the configuration on its own thread, then the window and its event loop.
// Returns the process's exit code; every start-up failure exits with 101.
int run(int argc, char** argv);

}  // namespace vemo::shell
