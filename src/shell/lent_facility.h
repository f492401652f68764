#pragma once
// The facilities the window lends the page beyond dialogs, opener and window moves: HTTP, WebSocket,
// self-update and restart. Each answers its own operations ("http.fetch" reaches the HTTP facility as
// "fetch") on the window's thread; GLib- and libsoup-based, but free of GTK, so they are tested with a
// plain main loop.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_config.h"
#include "script_bridge.h"

namespace vemo::shell {

// Delivers a push to the page's listeners of a channel ("ws:<id>", "updater").
using PushFn = std::function<void(const std::string& channel, const nlohmann::json& payload)>;

// What a restart needs, remembered at start-up: after an update /proc/self/exe names the deleted old
// file, so the path is taken before anything can replace it.
struct ProcessInfo {
  std::string executable;              // absolute path of the running program as started
  std::vector<std::string> arguments;  // argv[1..], unchanged
};

// Reads /proc/self/exe and the arguments; called once at start-up.
ProcessInfo current_process_info(int argc, char** argv);

// nullptr: this build does not carry the facility (its operations answer "此版本尚未提供该操作：…").
std::unique_ptr<LentFacility> make_http_facility(const AppContext& context);
std::unique_ptr<LentFacility> make_ws_facility(const AppContext& context, PushFn push);
std::unique_ptr<LentFacility> make_updater_facility(const AppContext& context, const ProcessInfo& process, PushFn push);
// quit ends the window's main loop once the new process has been started.
std::unique_ptr<LentFacility> make_process_facility(const ProcessInfo& process, std::function<void()> quit);

}  // namespace vemo::shell
