#pragma once
// The analysis of an intake interview, deterministic, from the per-cause data shipped in
// cloud/data/consultation/causes.json: the cause the conversation is about, the facts still to ask, risk
// cues, suggested questions and the legal issues with the statutes the library holds.

#include <string>
#include <vector>

#include "core/http.h"

namespace vemo::cloud::knowledge {
class StatuteLibrary;
}

namespace vemo::cloud::main {

struct TurnText {
  std::string speaker;  // "client" or "lawyer"
  std::string text;
};

struct ConsultationAnalysis {
  json fast_line;  // {mustAskFacts, riskCues, suggestedQuestions}
  json issues;     // [{id, title, summary, laws: [{title, article}]}]
  json told_facts;  // labels of the facts the client has told, for the summary
  json missing_facts;  // [{label, question}] of the facts not yet told, in checklist order
};

// Facts and risks are read from what the client said (a lawyer's question mentions a fact without
// establishing it); the cause from every turn. `year` is the current year in China, for the three-year
// limitation cue of the causes it governs. Laws the library lacks are left out.
ConsultationAnalysis analyse_consultation(const std::vector<TurnText>& turns, int year,
                                          const knowledge::StatuteLibrary* library);

// The cause the conversation is about (the one with most keywords mentioned), or "" when none is.
std::string consultation_cause(const std::vector<TurnText>& turns);

}  // namespace vemo::cloud::main
