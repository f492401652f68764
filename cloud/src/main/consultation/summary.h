#pragma once
// The text of a consultation's summary (接谈纪要): the turns by speaker, the facts told and still to ask,
// the risk cues and the legal issues with their statutes, and the lawyer's own notes when given.

#include <string>
#include <vector>

#include "core/http.h"
#include "main/consultation/analysis.h"

namespace vemo::cloud::main {

// Section key → content, for the consultation-summary template.
json summary_contents(const std::vector<TurnText>& turns, const ConsultationAnalysis& analysis,
                      const std::string& instructions);

}  // namespace vemo::cloud::main
