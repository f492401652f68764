#pragma once
// The script the shell adds at document start to its own pages: window.__VEMO_SHELL__, the outside-link
// interception and the drag regions. It runs in the page's world and is exempt from the page's policy.

namespace vemo::shell {

extern const char kInjectedScript[];

}  // namespace vemo::shell
