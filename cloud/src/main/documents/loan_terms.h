#pragma once
// The terms of a loan as a text states them, read by rules: who lent to whom, the principal, the agreed
// yearly rate, the dates of the loan and of repayment, and whether the borrower has not repaid. A term the
// text does not state plainly stays unknown; nothing is guessed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::cloud::main::documents {

struct LoanTerms {
  std::string lender;
  std::string borrower;
  std::optional<int64_t> principal_fen;
  std::optional<int64_t> annual_rate;  // in the calculators' rate units (kRateUnit = 1 %)
  std::string loan_date;               // YYYY-MM-DD
  std::string due_date;                // YYYY-MM-DD
  bool unpaid = false;

  bool empty() const { return !principal_fen && !annual_rate && loan_date.empty() && due_date.empty(); }
};

LoanTerms read_loan_terms(std::string_view text);

// Each term `into` lacks, taken from `more`.
void fill_gaps(LoanTerms& into, const LoanTerms& more);

}  // namespace vemo::cloud::main::documents
