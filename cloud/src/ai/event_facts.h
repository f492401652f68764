#pragma once
// The facts of one passage that fill an event's payload besides its dates, court and case number: the
// amount, the agreed yearly rate, the lender and the borrower, a hearing's time and courtroom; and what the
// passage leaves open that the lawyer must look at.

#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"

namespace vemo::cloud::ai {

// Fills the keys of `properties` (an event type's payload properties) that the passage gives and `payload`
// does not hold yet: `amount`, `annualRatePercent`, `payer`/`payee` of a loan, `hearingNote`.
void fill_facts(json& payload, const json& properties, std::string_view passage);

// Issues of a candidate {occurredAt, payload} of an event type with `schema`: each required field the
// passage does not give, and a hearing the passage schedules on a day before `today` (YYYY-MM-DD).
std::vector<std::string> fact_issues(const json& candidate, const json& schema, std::string_view passage,
                                     std::string_view today);

}  // namespace vemo::cloud::ai
