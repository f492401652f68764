#pragma once
// Chat runs: one answer to one user message. A run is a record of kind "chat_run" (its conversation,
// user, messages, question and files) whose id is also its id in the run-event log, which holds its
// status. The answer is worked out on a worker, then its events are written on the main context
// `kEventGapMs` apart; the assistant message is committed before run.finished.

#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::ai {

inline constexpr const char* kRunKind = "chat_run";
// Limits a run fails on (documented in CONTRACTS.md and the README).
inline constexpr size_t kContextBudgetChars = 20000;  // the question plus the sent files' recognised text
inline constexpr int64_t kRunsPerMinute = 20;         // runs a user may start within 60 seconds
inline constexpr unsigned kEventGapMs = 150;

struct NewRun {
  std::string tenant_id;
  std::string user_id;
  std::string conversation_id;
  std::optional<std::string> matter_id;
  std::string user_message_id;
  std::string question;
  std::vector<std::string> file_ids;
};

// Makes the run and its empty assistant message and starts it; returns the run record.
Record start_run(Context& ctx, const NewRun& run);
// The run of this conversation; 404 otherwise.
Record get_run(Context& ctx, const std::string& tenant_id, const std::string& conversation_id,
               const std::string& run_id);
// Ends a live run as "stopped" or "superseded", keeping the text written so far; a finished run stays.
void end_run(Context& ctx, const Record& run, const std::string& status);
// Ends every live run of a conversation as "stopped".
void stop_conversation_runs(Context& ctx, const std::string& tenant_id, const std::string& conversation_id);
// {run, message}
json run_view(Context& ctx, const Record& run);

}  // namespace vemo::cloud::ai
