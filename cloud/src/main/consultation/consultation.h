#pragma once
// An intake interview in a consultation workspace: turns (records of kind "consultation_turn", numbered by
// `seq`) and the latest analysis with the finish (one record of kind "consultation"). Each new turn is
// pending until the analysis, about a second later on the job worker, has read it.

#include <optional>
#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// {turns, fastLine (null before the first analysis), issues, finishedAt, summaryDocumentId}.
// 404 unless a live workspace; 409 WORKSPACE_KIND_MISMATCH unless a consultation.
json consultation_state(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);

// Records a pending turn and schedules the analysis. 409 WORKSPACE_READ_ONLY, CONSULTATION_FINISHED.
json add_turn(Context& ctx, const std::string& tenant_id, const std::string& workspace_id, const std::string& speaker,
              const std::string& text);

// The finish's bookkeeping: the consultation's finish time and summary document, or nothing yet.
struct Finish {
  std::string finished_at;
  std::string summary_document_id;
};
std::optional<Finish> consultation_finish(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);
void mark_finished(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                   const std::string& document_id);

}  // namespace vemo::cloud::main
