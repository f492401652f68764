#pragma once
// The one catch between the service's own code and the GLib main loop: nothing a callback throws may
// escape into C frames and end the process.

#include <functional>

namespace vemo::cloud {

// Runs `fn`; what it throws is reported on stderr with `what` (the kind of work) and swallowed. True when
// `fn` returned normally.
bool run_guarded(const char* what, const std::function<void()>& fn) noexcept;

}  // namespace vemo::cloud
