#pragma once
// The settlement of one money obligation: repayments in `paidAt` order go to fees, then interest, then
// principal. Contract interest (a fixed annual rate, or a multiple of the one-year loan prime rate in force
// on its start) is simple interest on the outstanding principal, days between dates / 365; interest for
// delayed performance runs from `delayFrom` at 0.0175 % a day on the outstanding principal. Amounts in fen,
// days as day numbers (util.h), each accrual rounded to the fen.

#include <cstdint>
#include <optional>
#include <vector>

namespace vemo::cloud::main {

struct InterestTerms {
  int64_t rate = 0;  // annual, rate units of money.h; 0: no contract interest
  int64_t from_day = 0;
  std::optional<int64_t> to_day;
};

struct ObligationTerms {
  int64_t principal = 0;
  int64_t fees = 0;
  InterestTerms interest;
  std::optional<int64_t> delay_from_day;
};

struct Payment {
  int64_t paid_day = 0;
  int64_t amount = 0;
};

struct Allocation {
  int64_t fees = 0;
  int64_t interest = 0;
  int64_t principal = 0;
};

struct Balance {
  int64_t principal = 0;         // outstanding
  int64_t interest = 0;          // accrued up to the last counted repayment and not yet paid
  int64_t accrued_interest = 0;  // accrued since then, up to the settlement day
  int64_t fees = 0;
  int64_t paid_principal = 0;
  int64_t paid_interest = 0;
  int64_t paid_fees = 0;
  int64_t total() const { return principal + interest + accrued_interest + fees; }
};

struct Ledger {
  std::vector<Allocation> allocations;  // one per payment, in the order given
  Balance balance;                      // on the settlement day, counting payments made up to it
};

// `payments` in any order (equal days keep their order); what exceeds the debt stays unallocated.
Ledger settle(const ObligationTerms& terms, const std::vector<Payment>& payments, int64_t as_of_day);

}  // namespace vemo::cloud::main
