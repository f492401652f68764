#pragma once
// What drafting knows of a document's case: the matter's particulars, the narrative saved at intake, the
// container's parties, events and the recognised text of its materials, the loan terms these state, and
// the statutes that control the case's cause.

#include <map>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/http.h"
#include "core/records.h"
#include "main/documents/loan_terms.h"

namespace vemo::cloud::main::documents {

struct PartyFact {
  std::string side;     // "ours", "opposing", "third", "neutral"
  std::string variant;  // "natural-person" or "legal-person"
  std::string name;
  json details;  // an object
};

struct EventFact {
  std::string date;  // YYYY-MM-DD
  std::string label;
  bool of_dispute = false;  // the dispute itself, not a step of the proceedings
};

struct MaterialFact {
  std::string title;
  std::string text;    // recognised text; may be empty
  bool clean = false;  // the text reads cleanly enough to quote
};

struct StatuteFact {
  std::string id;  // the library's chunk id
  std::string law;
  std::string article_no;
  std::string text;
};

struct CaseFacts {
  // Token values: court, caseNo, cause, ourParty, counterparty, title, today ("2026年3月5日"), todayIso,
  // and of a loan principal, annualRate, loanDate, dueDate, interestStart, repayment. A token without a
  // value is left out.
  std::map<std::string, std::string> values;
  std::string narrative;  // the case as the lawyer told it at intake
  LoanTerms loan;
  std::vector<PartyFact> parties;
  std::vector<EventFact> events;  // by date
  std::vector<MaterialFact> materials;
  std::vector<StatuteFact> statutes;  // the controlling articles of the cause's topics, in order
};

// Reads the facts of the document's container (on the main context).
CaseFacts gather_facts(Context& ctx, const std::string& tenant_id, const Record& doc);

// "2026-03-05" → "2026年3月5日".
std::string chinese_date(const std::string& iso);

// The variant of a party known only by name: organisations by the words their names carry.
std::string variant_of_name(const std::string& name);

}  // namespace vemo::cloud::main::documents
