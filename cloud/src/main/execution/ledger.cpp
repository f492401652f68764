#include "main/execution/ledger.h"

#include <algorithm>
#include <numeric>

#include "main/calculators/money.h"

namespace vemo::cloud::main {

namespace {
// 0.0175 % a day: 175 per million.
constexpr int64_t kDelayPerMillionPerDay = 175;

// Days of [start, end) that also lie in [from, to).
int64_t overlap(int64_t start, int64_t end, int64_t from, std::optional<int64_t> to) {
  int64_t a = std::max(start, from);
  int64_t b = to ? std::min(end, *to) : end;
  return b > a ? b - a : 0;
}

struct Running {
  const ObligationTerms* terms;
  int64_t principal;
  int64_t fees;
  int64_t interest = 0;
  int64_t cursor;  // interest is counted up to this day

  // Interest on the outstanding principal from the cursor to `day`.
  int64_t accrue_to(int64_t day) const {
    if (day <= cursor || principal <= 0) return 0;
    int64_t owed = 0;
    if (terms->interest.rate > 0) {
      owed += interest_fen(principal, terms->interest.rate,
                           overlap(cursor, day, terms->interest.from_day, terms->interest.to_day));
    }
    if (terms->delay_from_day) {
      int64_t days = overlap(cursor, day, *terms->delay_from_day, std::nullopt);
      owed += round_half_up(static_cast<__int128>(principal) * kDelayPerMillionPerDay * days, 1000000);
    }
    return owed;
  }
};
}  // namespace

Ledger settle(const ObligationTerms& terms, const std::vector<Payment>& payments, int64_t as_of_day) {
  std::vector<size_t> order(payments.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return payments[a].paid_day < payments[b].paid_day; });

  int64_t start = terms.interest.from_day;
  if (terms.delay_from_day) start = terms.interest.rate > 0 ? std::min(start, *terms.delay_from_day) : *terms.delay_from_day;
  Running run{&terms, terms.principal, terms.fees, 0, start};
  Ledger out;
  out.allocations.resize(payments.size());
  Balance counted;  // the paid sums of payments made up to the settlement day
  Running at_settlement = run;
  bool settled_before_end = false;
  for (size_t i : order) {
    const Payment& p = payments[i];
    if (p.paid_day > as_of_day && !settled_before_end) {
      at_settlement = run;
      settled_before_end = true;
    }
    run.interest += run.accrue_to(p.paid_day);
    run.cursor = std::max(run.cursor, p.paid_day);
    Allocation& a = out.allocations[i];
    int64_t left = p.amount;
    a.fees = std::min(left, run.fees);
    left -= a.fees;
    a.interest = std::min(left, run.interest);
    left -= a.interest;
    a.principal = std::min(left, run.principal);
    run.fees -= a.fees;
    run.interest -= a.interest;
    run.principal -= a.principal;
    if (!settled_before_end) {
      counted.paid_fees += a.fees;
      counted.paid_interest += a.interest;
      counted.paid_principal += a.principal;
    }
  }
  if (!settled_before_end) at_settlement = run;

  Balance& b = out.balance;
  b = counted;
  b.principal = at_settlement.principal;
  b.fees = at_settlement.fees;
  b.interest = at_settlement.interest;
  b.accrued_interest = at_settlement.accrue_to(as_of_day);
  return out;
}

}  // namespace vemo::cloud::main
