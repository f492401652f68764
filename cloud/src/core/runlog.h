#pragma once
// The event log of runs and its server-sent event stream. Events are numbered per run from 1; a
// reader resumes with `afterSeq`. A run's final state is stored before its run.finished event is
// written, so a client that sees run.finished can always read the final state.

#include <glib.h>

#include <functional>
#include <list>
#include <optional>
#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud {

struct RunState {
  std::string id;
  std::string tenant_id;
  std::string kind;
  std::string status;
  std::optional<std::string> error_code;
  json result;  // null until finished
  int64_t created_at = 0;
  std::optional<int64_t> finished_at;
};

class RunLog {
 public:
  explicit RunLog(Context& ctx);
  ~RunLog();

  void open(const std::string& run_id, const std::string& tenant_id, const std::string& kind);
  // Safe from any thread. Returns the event's sequence number.
  int64_t append(const std::string& run_id, const std::string& type, const json& payload);
  void set_status(const std::string& run_id, const std::string& status);
  // Stores the final state, then appends run.finished {status, errorCode}.
  void finish(const std::string& run_id, const std::string& status, const std::optional<std::string>& error_code,
              const json& result = nullptr);
  std::optional<RunState> state(const std::string& run_id) const;

  // The SSE answer for one reader; call on the main context.
  Response stream(const std::string& run_id, std::optional<int64_t> after_seq);
  // Reads `afterSeq` from the query (absent: from the start).
  static std::optional<int64_t> after_seq_of(const Request& r);

 private:
  struct Reader;
  void wake(const std::string& run_id);
  void pump(Reader& reader);
  void drop(Reader* reader);

  Context& ctx_;
  std::list<Reader*> readers_;
  guint heartbeat_ = 0;
};

}  // namespace vemo::cloud
