#include "shell/window/command_pool.h"

#include <utility>

namespace vemo::shell {
namespace {

struct Job {
  std::function<Reply()> work;
  std::function<void(Reply)> done;
  GMainContext* main_context;  // one reference, held until the answer is delivered or dropped
  Reply reply;
};

gboolean deliver(gpointer data) {
  auto* job = static_cast<Job*>(data);
  job->done(std::move(job->reply));
  return G_SOURCE_REMOVE;
}

void destroy_job(gpointer data) {
  auto* job = static_cast<Job*>(data);
  g_main_context_unref(job->main_context);
  delete job;
}

// On a worker: the pool itself may be gone by the time the work ends, so the job carries its context.
void run_job(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  job->reply = job->work();
  job->work = nullptr;
  GSource* source = g_idle_source_new();
  g_source_set_callback(source, &deliver, job, &destroy_job);
  g_source_attach(source, job->main_context);
  g_source_unref(source);
}

}  // namespace

CommandPool::CommandPool(int workers)
    : threads_(g_thread_pool_new_full(&run_job, nullptr, &destroy_job, workers, FALSE, nullptr)),
      main_context_(g_main_context_ref_thread_default()) {}

CommandPool::~CommandPool() {
  g_thread_pool_free(threads_, TRUE, FALSE);
  g_main_context_unref(main_context_);
}

void CommandPool::run(std::function<Reply()> work, std::function<void(Reply)> done) {
  g_thread_pool_push(threads_, new Job{std::move(work), std::move(done), g_main_context_ref(main_context_), {}},
                     nullptr);
}

}  // namespace vemo::shell
