// The restart lent to the page: starts the program file again (the updated one, after an install)
// with the arguments this process was given, then ends this process's main loop. The new process
// gets a session of its own, so it outlives this one and whoever started it.
#include "shell/window/process_facility.h"

#include <spawn.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/result.h"

extern char** environ;

namespace vemo::shell {
namespace {

// Starts the program detached; answers the system's reason when it cannot be started.
Result<void> start_detached(const ProcessInfo& process) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(process.executable.c_str()));
  for (const auto& argument : process.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only the standard streams carry over; the window's connections and files stay with this process.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int status = posix_spawn(&pid, process.executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (status != 0) return fail(std::strerror(status));
  return {};
}

class ProcessFacility final : public LentFacility {
 public:
  ProcessFacility(ProcessInfo process, std::function<void()> quit) : process_(std::move(process)), quit_(std::move(quit)) {}

  void handle(std::string_view operation, const nlohmann::json&, std::function<void(Reply)> reply) override {
    if (operation != "restart") return reply(Reply::failure(not_allowed_text("process." + std::string(operation))));
    if (process_.executable.empty()) return reply(Reply::failure("重新启动失败：无法确定程序所在的位置"));
    auto started = start_detached(process_);
    if (!started) return reply(Reply::failure("重新启动失败：" + started.error()));
    // No answer: the page goes away with this process.
    quit_();
  }

 private:
  ProcessInfo process_;
  std::function<void()> quit_;
};

}  // namespace

std::unique_ptr<LentFacility> make_process_facility(const ProcessInfo& process, std::function<void()> quit) {
  return std::make_unique<ProcessFacility>(process, std::move(quit));
}

}  // namespace vemo::shell
