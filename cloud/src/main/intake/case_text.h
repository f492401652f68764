#pragma once
// What a lawyer's description of a new matter says about it, read by rules: parties, own role, case type,
// cause, court, case number and a title; none where the text says nothing recognisable.

#include <optional>
#include <string>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main {

struct CaseTextFacts {
  std::optional<std::string> plaintiff;
  std::optional<std::string> defendant;
  std::optional<std::string> role;       // "plaintiff" or "defendant"
  std::optional<std::string> case_type;  // the dictionary's case type of the cause
  std::optional<std::string> cause;
  std::optional<std::string> cause_code;
  std::optional<std::string> court;
  std::optional<std::string> case_no;
  std::optional<std::string> title;
};

// `today` (YYYY-MM-DD) dates a title made of a cause alone.
CaseTextFacts parse_case_text(std::string_view text, std::string_view today);

// The title the facts give: the parties by role (or a pair whose sides are unknown) and the cause; else the
// cause and `today`; else the case number; none when the facts hold none of these.
std::optional<std::string> case_title(const CaseTextFacts& facts,
                                      const std::optional<std::pair<std::wstring, std::wstring>>& pair,
                                      std::string_view today);

// The answer of the case-meta call: {plaintiff, defendant, ourParty, counterparty, suggestedRole,
// suggestedCaseType, causeName, causeCode, court, caseNo, suggestedTitle}, null where nothing was found.
json case_meta_json(const CaseTextFacts& facts);

}  // namespace vemo::cloud::main
