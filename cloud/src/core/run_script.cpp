#include "core/run_script.h"

namespace vemo::cloud {

const RunStep* RunScript::write_next(RunLog& runs, const std::string& run_id) {
  if (next_ >= steps.size()) return nullptr;
  const RunStep& step = steps[next_++];
  if (step.type == "run.started") runs.set_status(run_id, "running");
  runs.append(run_id, step.type, step.payload);
  return &step;
}

bool run_is_open(const RunLog& runs, const std::string& run_id) {
  auto state = runs.state(run_id);
  return state && !state->finished_at;
}

}  // namespace vemo::cloud
