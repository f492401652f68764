#pragma once
// The redline draft of a contract review, written deterministically from the contract's text: an
// overview with the counts of what the playbook found, one section per clause (split at 第X条, 一、 or 1.
// at the start of a line) with its 【审查意见】, and the "缺少条款" list of the usual clauses the contract
// lacks. The stance (claimant: we are 甲方, respondent: we are 乙方, neutral) says whose side the comments
// take; the preset (standard, strict) which rules run.

#include <string>
#include <vector>

#include "core/http.h"
#include "main/documents/playbook.h"

namespace vemo::cloud::main::documents {

std::vector<Clause> split_clauses(const std::string& contract);

struct RedlineRequest {
  std::string title;
  std::string text;
  std::string stance;      // claimant, respondent or neutral
  std::string preset;      // standard or strict
  std::string instructions;
};

// The redline's sections (generatedBy "assembler", validated).
json redline_sections(const RedlineRequest& request);

// The contract's first line that is not blank, at most 80 characters; "" for a text without one.
std::string first_line(const std::string& text);

}  // namespace vemo::cloud::main::documents
