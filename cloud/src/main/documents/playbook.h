#pragma once
// The review playbook: rules that read a contract's clauses from the side the review speaks for and flag
// the terms that are lopsided, each with its reason and a suggested rewrite, and the usual clauses the
// contract lacks. A clause no rule looked at is reported as such, never as checked.

#include <string>
#include <vector>

#include "main/documents/contract_parties.h"

namespace vemo::cloud::main::documents {

struct Clause {
  std::string heading;  // "第三条 付款方式", or the clause's first words
  std::string text;     // the clause as written, heading included
};

// Whom a flagged term disadvantages, seen from the review's side.
enum class Lean { against_us, for_us, uneven };

struct Flag {
  std::string rule;     // "违约金不对等"
  Lean lean;
  std::string burdened;  // the name of the party the term disadvantages ("" when it burdens both)
  std::string reason;
  std::string rewrite;  // the wording to propose instead ("" for a term in our favour)
};

struct ClauseReview {
  std::vector<Flag> flags;
  std::vector<std::string> inspected_by;  // the rules whose subject the clause is, flagged or not
};

struct PlaybookResult {
  std::vector<ClauseReview> clauses;  // one per clause, in order
  std::vector<std::string> missing;   // "违约责任：合同未约定…" for each usual clause the contract lacks
};

// `strict` adds the rules of the strict preset (解释权, 不予退还, 自动续期 and three more usual clauses).
PlaybookResult run_playbook(const std::vector<Clause>& clauses, const std::string& contract,
                            const ContractParties& parties, bool strict);

}  // namespace vemo::cloud::main::documents
