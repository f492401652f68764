#pragma once
// The page's one way in: every invoke of window.__VEMO_SHELL__ arrives here as {"name","args"} text and
// gets exactly one reply. Bridge commands go to the dispatcher; facility operations are checked against
// the allow-list before anything runs. GTK-free, so routing and refusals are tested without a display.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/registration_scope.h"
#include "lib/platform.h"
#include "lib/result.h"
#include "shell/lent_facility.h"

namespace vemo::shell {

// {"ok":value} or {"err":"text"}: the page cannot receive a plain string as a rejection otherwise.
std::string reply_envelope(const Reply& reply);
// The same, written once so that the caller can hand it on without copying.
std::shared_ptr<const std::string> shared_envelope(const Reply& reply);

struct DialogOptions {
  std::string title;
  bool directory = false;
  bool multiple = false;
};

// What the window lends the page. The desktop implements it with GTK; tests with fakes.
class Facilities {
 public:
  virtual ~Facilities() = default;
  // Answers a path (an array of paths when multiple) or null when cancelled.
  virtual void open_dialog(const DialogOptions& options, std::function<void(Reply)> done) = 0;
  // Hands an in-scope URL to the system's default handler.
  virtual Result<void> open_url(const std::string& url) = 0;
  virtual void start_dragging() = 0;
  virtual void toggle_maximize() = 0;
  // Runs a bridge command away from the window's thread and calls done back on it.
  virtual void run_command(std::string name, nlohmann::json args, std::function<void(Reply)> done) = 0;
  // The facility of a group ("http", "ws", "updater", "process"), or nullptr when this build lacks it.
  virtual LentFacility* lent_facility(std::string_view group) = 0;

  // The folders the user chose in the folder dialog during this run, recorded from the dialog's own
  // answer (never from what the page says). Bridge commands register case folders only inside them.
  // Shared, because a command still running on a worker may outlive the window.
  const std::shared_ptr<FolderGrants>& folder_grants() const { return folder_grants_; }

 private:
  std::shared_ptr<FolderGrants> folder_grants_ = std::make_shared<FolderGrants>();
};

// Handles one message of the page; reply is called exactly once.
void handle_message(std::string_view message, Facilities& facilities, std::function<void(Reply)> reply);

// A bridge command on the current thread, with the shell's own texts for an unknown name. A success comes
// with its envelope already written around the command's JSON text. Case folders are registered only
// inside the granted folders (or when registered already).
Reply run_bridge_command(std::string_view name, const nlohmann::json& args, const Platform& platform,
                         const FolderGrants& grants);

// Every facility operation the page may call ("dialog.open", "http.fetch", …): the union of the names
// each facility declares, in declaration order. Every other dotted name is refused.
const std::vector<std::string>& allowed_operations();

}  // namespace vemo::shell
