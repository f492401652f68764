#pragma once
// Work paced on the server's main context: a tick every so many milliseconds until the tick says stop.

#include <glib.h>

#include <functional>

namespace vemo::cloud {

// Calls `tick` on `main` every `interval_ms` (the first call after one interval) until it returns false.
void repeat_on(GMainContext* main, unsigned interval_ms, std::function<bool()> tick);

}  // namespace vemo::cloud
