#pragma once
// An intake interview in a consultation workspace: turns (records of kind "consultation_turn", numbered by
// `seq`) and the latest analysis with the finish (one record of kind "consultation"). Each new turn is
// pending until the analysis, about a second later on the job worker, has read it.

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

// Ends the consultation with a summary document (接谈纪要) in the workspace: {state, document (view)}. A
// finished consultation answers its state and summary again without writing another. `instructions`, when
// given, go into the summary. 409 CONSULTATION_EMPTY without turns, WORKSPACE_READ_ONLY.
json finish_consultation(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                         const std::string& instructions);

}  // namespace vemo::cloud::main
