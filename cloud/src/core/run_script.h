#pragma once
// What a paced run writes into its event log, one step per tick on the main context, before its ending.

#include <string>
#include <vector>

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

}  // namespace vemo::cloud
