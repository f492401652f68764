#pragma once
// The workers that run the page's bridge commands: a scan or a 100 MiB read must not hold the window,
// and a burst of calls must not start a thread each. At most a fixed number run at once; the others
// wait in order. Each answer is handed back on the main context the pool was made on.

#include <functional>

#include <glib.h>

#include "shell/lent_facility.h"

namespace vemo::shell {

class CommandPool {
 public:
  // Bridge commands are mostly disk-bound: a few in parallel keep the window's calls moving.
  static constexpr int kWorkers = 4;

  explicit CommandPool(int workers = kWorkers);
  // Queued work is dropped; running work finishes on its own and its answer is never delivered.
  ~CommandPool();
  CommandPool(const CommandPool&) = delete;
  CommandPool& operator=(const CommandPool&) = delete;

  // Runs work on a worker, then done with its reply on the main context.
  void run(std::function<Reply()> work, std::function<void(Reply)> done);

 private:
  GThreadPool* threads_ = nullptr;
  GMainContext* main_context_ = nullptr;
};

}  // namespace vemo::shell
