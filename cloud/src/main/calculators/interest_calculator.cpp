// Loan interest at a fixed rate or a multiple of the one-year LPR, simple, first day counted and last not.

#include <algorithm>

#include "core/util.h"
#include "main/calculators/calculator_inputs.h"
#include "main/calculators/calculators.h"
#include "main/calculators/lpr.h"
#include "main/calculators/money.h"

namespace vemo::cloud::main {

namespace {
// A stretch of days under a single one-year quote. Segments touch without overlapping, so their
// day counts add up to the whole period.
struct Segment {
  int64_t from;
  int64_t to;  // exclusive
  int64_t lpr;
};

// The period split wherever the one-year quote changes.
std::vector<Segment> lpr_segments(int64_t start, int64_t end) {
  std::vector<Segment> out;
  // The pointer is used unchecked: the caller must have made sure that a quote is in force on the
  // start day.
  const LprQuote* first = lpr_in_force(start);
  out.push_back({start, end, first->one_year});
  for (const LprQuote& q : lpr_quotes()) {
    // Quotes up to the start are covered by the first segment, and those from the end on lie
    // outside. A quote that repeats the current one-year rate, for instance when only the
    // five-year rate moved, opens no new segment.
    if (q.from_day <= start || q.from_day >= end || q.one_year == out.back().lpr) continue;
    // The open segment is cut at the new quote's first day, which the next one takes over: days
    // 100 to 200 with a change at 150 become 100–150 and 150–200, 50 days each.
    out.back().to = q.from_day;
    out.push_back({q.from_day, end, q.one_year});
  }
  return out;
}

std::string period_text(int64_t from, int64_t to) { return iso_date_of(from) + " 至 " + iso_date_of(to); }
}  // namespace

CalculatorResult calculate_interest(const json& inputs) {
  InputReader in(inputs);
  int64_t principal = in.money("principal", "本金");
  int64_t start = in.day("startDate", "起息日");
  int64_t end = in.day("endDate", "止息日");
  if (end < start) in.fail("endDate", "止息日不能早于起息日");
  auto rate_in = in.object("rate", "利率");
  if (!rate_in) in.fail("rate", "请填写「利率」");
  std::string kind = rate_in->choice("kind", "利率类型", {"fixed", "lpr"});
  int64_t fixed_rate = kind == "fixed" ? rate_in->rate("annualRate", "年利率") : 0;
  int64_t multiple = kind == "lpr" ? rate_in->multiple("multiple", "LPR 倍数") : 0;
  bool cap = in.flag("capAtFourTimesLpr", "超过 4 倍 LPR 的部分不计", true);

  const LprQuote* at_start = lpr_in_force(start);
  // LPR interest needs a quote for its first day, and so does the cap below, even at a fixed rate.
  // After both checks at_start may be null only for an uncapped fixed rate, which never reads it.
  if (!at_start && kind == "lpr") {
    in.fail("startDate", "起息日早于 " + lpr_quotes().front().from + "，那时还没有 LPR 报价");
  }
  if (!at_start && cap) {
    in.fail("capAtFourTimesLpr", "起息日早于 " + lpr_quotes().front().from + "，没有可用的 LPR 报价，不能按 4 倍 LPR 封顶");
  }
  int64_t ceiling = 0;
  std::string ceiling_text;
  if (cap) {
    // The ceiling is set once from the quote on the start day and holds for every segment,
    // whatever later quotes say. A quote of 3.45% gives 13.8%.
    ceiling = 4 * at_start->one_year;
    ceiling_text = "起息日施行的一年期 LPR " + percent_text(at_start->one_year) + " 的 4 倍（" + percent_text(ceiling) + "）";
  }
  // The end day is not counted, so equal dates give 0 days and zero interest.
  int64_t days = end - start;

  CalculatorResult out;
  if (kind == "fixed") {
    int64_t rate = cap ? std::min(fixed_rate, ceiling) : fixed_rate;
    out.steps.push_back("本金 ¥" + yuan_text(principal) + "，固定年利率 " + percent_text(fixed_rate));
    if (cap && rate < fixed_rate) {
      out.steps.push_back("年利率超过" + ceiling_text + "，超过部分不计，按 " + percent_text(rate) + " 计算");
    } else if (cap) {
      out.steps.push_back("年利率未超过" + ceiling_text);
    }
    out.steps.push_back("计息期间 " + period_text(start, end) + "，计头不计尾共 " + std::to_string(days) + " 天");
    out.result_fen = interest_fen(principal, rate, days);
    out.steps.push_back("利息 = " + yuan_text(principal) + " × " + percent_text(rate) + " × " + std::to_string(days) +
                        " ÷ 365 = " + yuan_text(out.result_fen));
    return out;
  }

  std::string times = decimal_text(multiple, 10000);
  std::vector<BreakdownRow> rows;
  bool capped = false;
  // Without this test a zero-day period would still yield one empty segment, and the steps would
  // count it.
  if (days > 0) {
    for (const Segment& s : lpr_segments(start, end)) {
      // The multiple is in ten-thousandths: 15000 (1.5 times) on 3.45% gives 345000000 × 15000 ÷
      // 10000 = 517500000, that is 5.175%.
      int64_t agreed = multiple * s.lpr / 10000;
      int64_t rate = cap ? std::min(agreed, ceiling) : agreed;
      capped = capped || rate < agreed;
      // Each segment is rounded to the fen by itself, so the total matches the rows but can differ
      // slightly from rounding the whole period once.
      int64_t amount = interest_fen(principal, rate, s.to - s.from);
      std::string note = "LPR " + percent_text(s.lpr) + " × " + times + " = " + percent_text(agreed);
      if (rate < agreed) note += "，按 " + percent_text(rate) + " 计";
      rows.push_back({period_text(s.from, s.to), note + "，" + std::to_string(s.to - s.from) + " 天", amount});
      out.result_fen += amount;
    }
  }
  out.steps.push_back("本金 ¥" + yuan_text(principal) + "，按一年期 LPR 的 " + times + " 倍计息，报价变动一次分一段，共 " +
                      std::to_string(rows.size()) + " 段");
  // One capped segment is enough for this wording; the notes of the rows show which ones were cut.
  if (capped) {
    out.steps.push_back("有的时段利率超过" + ceiling_text + "，超过部分不计");
  } else if (cap) {
    out.steps.push_back("各时段利率均未超过" + ceiling_text);
  }
  out.steps.push_back("计息期间 " + period_text(start, end) + "，计头不计尾共 " + std::to_string(days) + " 天");
  out.steps.push_back("各段利息 = 本金 × 该段年利率 × 天数 ÷ 365，分段四舍五入到分后合计 " + yuan_text(out.result_fen));
  out.breakdown = std::move(rows);
  return out;
}

}  // namespace vemo::cloud::main
