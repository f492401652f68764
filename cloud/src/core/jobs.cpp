#include "core/jobs.h"

#include "core/guard.h"

namespace vemo::cloud {

JobQueue::JobQueue(GMainContext* main_context, int workers) : main_(g_main_context_ref(main_context)) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { worker_loop(); });
}

JobQueue::~JobQueue() {
  {
    std::lock_guard lock(mu_);
    stopping_ = true;
    queue_.clear();
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
  g_main_context_unref(main_);
}

void JobQueue::submit(std::function<std::function<void()>()> work) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    queue_.push_back(std::move(work));
  }
  cv_.notify_one();
}

void JobQueue::post(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  GSource* src = g_idle_source_new();
  g_source_set_priority(src, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      src,
      [](gpointer data) -> gboolean {
        run_guarded("work on the main context", *static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(src, main_);
  g_source_unref(src);
}

void JobQueue::worker_loop() {
  while (true) {
    std::function<std::function<void()>()> job;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // A job reports its own failures through what it returns; nothing may take the worker down.
    std::function<void()> done;
    run_guarded("a job", [&] { done = job(); });
    if (done) post(std::move(done));
  }
}

}  // namespace vemo::cloud
