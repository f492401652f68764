/*
 * Quotes are parsed once, on first use, into a list whose dates strictly increase; the lookup by
 * day relies on that order.
 */
#include "main/calculators/lpr.h"

#include <cmath>
#include <stdexcept>

#include "core/shipped.h"
#include "core/util.h"
#include "main/calculators/money.h"

namespace vemo::cloud::main {

namespace {
// Rounding to four decimals first removes the binary error of the double: 3.45 becomes 34500, then
// 345000000 rate units.
int64_t rate_of(const json& percent) {
  return static_cast<int64_t>(std::llround(percent.get<double>() * 10000)) * (kRateUnit / 10000);
}
}  // namespace

const std::vector<LprQuote>& lpr_quotes() {
  static const std::vector<LprQuote> kQuotes = [] {
    std::vector<LprQuote> out;
    const json table = shipped_json("lpr.json");
    for (const json& row : table.at("quotes")) {
      std::string from = row.at("from").get<std::string>();
      auto day = day_number(from);
      // A repeated or earlier date is refused along with an unreadable one, because lpr_in_force
      // stops at the first later quote.
      if (!day || (!out.empty() && *day <= out.back().from_day)) throw std::runtime_error("lpr.json: bad date " + from);
      out.push_back({*day, from, rate_of(row.at("oneYear")), rate_of(row.at("fiveYear"))});
    }
    return out;
  }();
  return kQuotes;
}

const LprQuote* lpr_in_force(int64_t day) {
  const LprQuote* found = nullptr;
  for (const LprQuote& q : lpr_quotes()) {
    if (q.from_day > day) break;
    found = &q;
  }
  return found;
}

}  // namespace vemo::cloud::main
