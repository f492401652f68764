#pragma once
// The page's one way in: every invoke of window.__VEMO_SHELL__ arrives here as {"name","args"} text and
// gets exactly one reply. Bridge commands go to the dispatcher; facility operations are checked against
// the allow-list before anything runs. GTK-free, so routing and refusals are tested without a display.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform.h"
#include "result.h"

namespace vemo::shell {

struct Reply {
  bool ok = true;
  nlohmann::ordered_json value;  // on success
  std::string error;             // on failure: the plain text the page's promise rejects with
  // The envelope written ahead (on a worker thread, for large replies); value and error are then unused.
  std::shared_ptr<const std::string> envelope;

  static Reply success(nlohmann::ordered_json value) { return Reply{true, std::move(value), {}, nullptr}; }
  static Reply failure(std::string message) { return Reply{false, nullptr, std::move(message), nullptr}; }
};

// {"ok":value} or {"err":"text"}: the page cannot receive a plain string as a rejection otherwise.
std::string reply_envelope(const Reply& reply);
// The same, written once so that the caller can hand it on without copying.
std::shared_ptr<const std::string> shared_envelope(const Reply& reply);

struct DialogOptions {
  std::string title;
  bool directory = false;
  bool multiple = false;
};

// A facility lent to the page that reads and answers its own operations: "http.fetch" reaches the
// HTTP facility as operation "fetch". Runs on the window's thread; reply is called exactly once.
class LentFacility {
 public:
  virtual ~LentFacility() = default;
  virtual void handle(std::string_view operation, const nlohmann::json& args, std::function<void(Reply)> reply) = 0;
  // The page is being replaced (reload, navigation): whatever it left open is released.
  virtual void page_unloaded() {}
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
};

// Handles one message of the page; reply is called exactly once.
void handle_message(std::string_view message, Facilities& facilities, std::function<void(Reply)> reply);

// A bridge command on the current thread, with the shell's own texts for an unknown name.
Reply run_bridge_command(std::string_view name, const nlohmann::json& args, const Platform& platform);

std::string not_allowed_text(std::string_view name);

}  // namespace vemo::shell
