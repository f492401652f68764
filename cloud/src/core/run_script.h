#pragma once
// The one player of paced runs: a run's steps written into its event log one per tick on the main context,
// then its final write. Chat and drafting say only their steps and their final write.

#include <functional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/runlog.h"

namespace vemo::cloud {

struct RunStep {
  std::string type;
  json payload;
};

class RunScript {
 public:
  std::vector<RunStep> steps;

  // Appends the next step to the run's log; "run.started" also marks the run running. Null when no step
  // is left.
  const RunStep* write_next(RunLog& runs, const std::string& run_id);
  void push(std::string type, json payload) { steps.push_back({std::move(type), std::move(payload)}); }

 private:
  size_t next_ = 0;
};

// False once the run has finished (here, by a stop, or superseded) or is gone.
bool run_is_open(const RunLog& runs, const std::string& run_id);

struct Playback {
  std::string run_id;
  RunScript script;
  // Called after each step is written; may be empty.
  std::function<void(const RunStep&)> after_step;
  // The final write once every step is out; it finishes the run.
  std::function<void()> finish;
  // What the run fails with when one of its ticks throws.
  std::string failure_code = "RUN_FAILED";
};

enum class FirstStep { at_once, after_one_interval };

// Plays the run one step every `interval_ms` until it is no longer open (stopped, superseded or deleted
// meanwhile) or its final write is done. A tick that throws fails the run; the service keeps serving.
void play(Context& ctx, Playback playback, unsigned interval_ms, FirstStep first);

}  // namespace vemo::cloud
