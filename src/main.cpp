// Process entry of the desktop program. It reads no option and no environment variable of its own.
#include "shell/window/startup.h"

int main(int argc, char** argv) { return vemo::shell::run(argc, argv); }
