#include "core/run_script.h"

#include <memory>

#include "core/guard.h"
#include "core/ticks.h"

namespace vemo::cloud {

namespace {

// One tick: the next step, or the final write. False once the run has ended.
bool tick(Context& ctx, Playback& p) {
  if (!run_is_open(*ctx.runs, p.run_id)) return false;
  bool more = false;
  bool played = run_guarded("a run's step", [&] {
    if (const RunStep* step = p.script.write_next(*ctx.runs, p.run_id)) {
      if (p.after_step) p.after_step(*step);
      more = true;
    } else {
      p.finish();
    }
  });
  if (!played) {
    run_guarded("failing a run", [&] {
      if (run_is_open(*ctx.runs, p.run_id)) ctx.runs->finish(p.run_id, "failed", p.failure_code);
    });
  }
  return played && more;
}

}  // namespace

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

void play(Context& ctx, Playback playback, unsigned interval_ms, FirstStep first) {
  auto p = std::make_shared<Playback>(std::move(playback));
  if (first == FirstStep::at_once && !tick(ctx, *p)) return;
  repeat_on(ctx.main, interval_ms, [&ctx, p] { return tick(ctx, *p); });
}

}  // namespace vemo::cloud
