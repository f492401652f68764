#include "shell/window/command_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace vemo::shell {
namespace {

using namespace std::chrono_literals;

// Runs the default main context until done holds or the limit passes; false on the limit.
bool run_main_until(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Work that holds its worker until the test opens the gate, counting how many hold one at once.
class Gate {
 public:
  Reply pass(int index) {
    std::unique_lock lock(mutex_);
    peak_ = std::max(peak_, ++running_);
    arrived_.notify_all();
    // Bounded: a gate never opened fails the test instead of hanging it.
    opened_.wait_for(lock, 30s, [&] { return open_; });
    --running_;
    return Reply::success(index);
  }
  // Waits until at least n hold a worker; false when that did not happen within the limit.
  bool wait_running(int n) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, 30s, [&] { return running_ >= n; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  int running() {
    std::lock_guard lock(mutex_);
    return running_;
  }
  int peak() {
    std::lock_guard lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::condition_variable opened_;
  int running_ = 0;
  int peak_ = 0;
  bool open_ = false;
};

struct BurstCase {
  int workers;
  int commands;
};

class CommandPoolBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(CommandPoolBurst, EveryCommandAnswersOnTheMainThreadAndNoMoreThanTheWorkersRunAtOnce) {
  const BurstCase c = GetParam();
  Gate gate;
  std::vector<int> answers;
  std::atomic<int> answered_elsewhere = 0;
  const std::thread::id main_thread = std::this_thread::get_id();
  {
    CommandPool pool(c.workers);
    for (int i = 0; i < c.commands; ++i) {
      pool.run([&gate, i] { return gate.pass(i); },
               [&](Reply reply) {
                 if (std::this_thread::get_id() != main_thread) ++answered_elsewhere;
                 answers.push_back(reply.value.get<int>());
               });
    }
    // Every worker is taken and the rest of the burst waits in the queue.
    ASSERT_TRUE(gate.wait_running(c.workers));
    std::this_thread::sleep_for(50ms);  // room for a worker too many to show up
    EXPECT_EQ(gate.running(), c.workers);
    EXPECT_TRUE(answers.empty());

    gate.open();
    ASSERT_TRUE(run_main_until([&] { return static_cast<int>(answers.size()) == c.commands; }));
  }
  EXPECT_EQ(gate.peak(), c.workers);
  EXPECT_EQ(answered_elsewhere, 0);
  std::sort(answers.begin(), answers.end());
  for (int i = 0; i < c.commands; ++i) EXPECT_EQ(answers[i], i);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandPoolBurst,
                         ::testing::Values(BurstCase{CommandPool::kWorkers, 5 * CommandPool::kWorkers},
                                           BurstCase{1, 6}, BurstCase{3, 40}),
                         [](const auto& info) {
                           return std::to_string(info.param.workers) + "_workers_" +
                                  std::to_string(info.param.commands) + "_commands";
                         });

TEST(CommandPool, QueuedWorkStartsInTheOrderItCame) {
  std::mutex mutex;
  std::vector<int> started;
  std::atomic<int> answered = 0;
  {
    CommandPool pool(1);
    for (int i = 0; i < 8; ++i) {
      pool.run(
          [&, i] {
            std::lock_guard lock(mutex);
            started.push_back(i);
            return Reply::success(nullptr);
          },
          [&](Reply) { ++answered; });
    }
    ASSERT_TRUE(run_main_until([&] { return answered == 8; }));
  }
  EXPECT_EQ(started, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace vemo::shell
