#pragma once
// Worker threads for slow work (password hashing, AI runs). Results come back to the server's main
// context, where all request handling and response writing happens.

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vemo::cloud {

class JobQueue {
 public:
  JobQueue(GMainContext* main_context, int workers);
  ~JobQueue();  // finishes the running jobs, drops the queued ones

  // `work` runs on a worker; the function it returns runs on the main context.
  void submit(std::function<std::function<void()>()> work);
  // Runs `fn` on the main context.
  void post(std::function<void()> fn);

 private:
  void worker_loop();

  GMainContext* main_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<std::function<void()>()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vemo::cloud
