#pragma once
// A matter's execution ledger as records: titles of execution, the obligations they impose and the
// repayments received, all in the matter's container. Amounts travel in yuan and are counted in fen.

#include <string>
#include <vector>

#include "core/records.h"
#include "main/execution/ledger.h"

namespace vemo::cloud::main {

inline constexpr const char* kTitleKind = "execution_title";
inline constexpr const char* kObligationKind = "execution_obligation";
inline constexpr const char* kRepaymentKind = "execution_repayment";

// The matter, when its case type is execution or its latest stage is one of enforcement; else
// NOT_EXECUTION_MATTER.
Record execution_matter(Request& r);

// The matter's record of that kind whose id the path parameter names; 404 for any other.
Record record_in(Request& r, const char* kind, const char* param, const Record& matter);
// Every live record of the kind in the matter, oldest first.
std::vector<Record> all_of(Context& ctx, const std::string& tenant_id, const char* kind, const std::string& matter_id);

int64_t fen_of(const json& yuan);  // a JSON number of yuan; 0 when absent or null
ObligationTerms terms_of(const Record& obligation);
// A repayment's day, amount and allocation as stored.
Payment payment_of(const Record& repayment);
json allocation_json(const Allocation& a);

// Allocates the obligation's repayments anew and stores each one's allocation.
void reallocate(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const Record& obligation);

}  // namespace vemo::cloud::main
