// Interest of several loans at their own fixed rates up to one end date, and its total.

#include "core/util.h"
#include "main/calculators/calculator_inputs.h"
#include "main/calculators/calculators.h"
#include "main/calculators/money.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxLoans = 100;
}  // namespace

// Each loan is read, checked and computed in turn, so the first loan with unusable input ends the
// whole calculation. No LPR ceiling is applied here.
CalculatorResult calculate_loans_total(const json& inputs) {
  InputReader in(inputs);
  int64_t end = in.day("endDate", "止息日");
  auto loans = in.items("loans", "借款", true, kMaxLoans);
  CalculatorResult out;
  std::vector<BreakdownRow> rows;
  int64_t principal_total = 0;
  for (size_t i = 0; i < loans.size(); ++i) {
    // Prefixed to every field label of this loan, counted from 1, so that an error names the loan
    // it belongs to.
    std::string which = "第 " + std::to_string(i + 1) + " 笔借款的";
    int64_t principal = loans[i].money("principal", which + "本金");
    int64_t start = loans[i].day("startDate", which + "起息日");
    int64_t rate = loans[i].rate("annualRate", which + "年利率");
    // Only a start after the end is refused; a loan starting on the end date stays as a row with 0
    // days and no interest.
    if (start > end) loans[i].fail("startDate", which + "起息日晚于止息日");
    int64_t days = end - start;
    int64_t amount = interest_fen(principal, rate, days);
    rows.push_back({"第 " + std::to_string(i + 1) + " 笔",
                    "¥" + yuan_text(principal) + " × " + percent_text(rate) + " × " + std::to_string(days) + " 天（" +
                        iso_date_of(start) + " 起）",
                    amount});
    principal_total += principal;
    // Adds the interest already rounded per loan, so the total equals the sum of the rows. The
    // principal is kept apart and joins only in the closing step.
    out.result_fen += amount;
  }
  out.steps.push_back("共 " + std::to_string(rows.size()) + " 笔借款，本金合计 ¥" + yuan_text(principal_total) +
                      "，计息至 " + iso_date_of(end) + "（计头不计尾）");
  out.steps.push_back("每笔利息 = 本金 × 年利率 × 天数 ÷ 365，四舍五入到分");
  out.steps.push_back("利息合计 ¥" + yuan_text(out.result_fen) + "，本息合计 ¥" + yuan_text(principal_total + out.result_fen));
  out.breakdown = std::move(rows);
  return out;
}

}  // namespace vemo::cloud::main
