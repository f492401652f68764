#pragma once
// Sums and rates as a narrative writes them.

#include <optional>
#include <string_view>

namespace vemo::cloud::main {

// The first amount in yuan ("20万元", "200,000元", "3.5万", "1亿元"), rounded to the fen; none without one.
std::optional<double> amount_in(std::string_view text);
// The agreed yearly rate in per cent: 年利率12%, 年息12%, 年化利率12% as written; 月利率1% and 月息1% times
// twelve. None without one.
std::optional<double> annual_rate_in(std::string_view text);

}  // namespace vemo::cloud::main
