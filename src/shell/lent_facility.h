#pragma once
// What the page's calls and the facilities lent to it share: the one reply, the facility interface and
// the declaration of each facility's operation names, from which the script bridge builds its one
// allow-list. GTK-free; every shell folder builds on it.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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

inline std::string not_allowed_text(std::string_view name) { return "操作不被允许：" + std::string(name); }

// A facility's group ("http") and the operations it answers ("fetch", …): the page calls them as
// "http.fetch". The script bridge admits exactly the declared names.
struct FacilityOperations {
  std::string_view group;
  std::span<const std::string_view> operations;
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

// Delivers a push to the page's listeners of a channel ("ws:<id>", "updater").
using PushFn = std::function<void(const std::string& channel, const nlohmann::json& payload)>;

// What a restart needs, remembered at start-up: after an update /proc/self/exe names the deleted old
// file, so the path is taken before anything can replace it.
struct ProcessInfo {
  std::string executable;              // absolute path of the running program as started
  std::vector<std::string> arguments;  // argv[1..], unchanged
};

}  // namespace vemo::shell
