/*
 * Rounding, interest and text forms for amounts and rates, done in integers until yuan_value makes
 * the JSON number.
 */
#include "main/calculators/money.h"

namespace vemo::cloud::main {

// Adding half the divisor before truncating rounds halves up: 5 ÷ 10 becomes 20 ÷ 20 = 1.
int64_t round_half_up(__int128 num, __int128 den) { return static_cast<int64_t>((2 * num + den) / (2 * den)); }

int64_t interest_fen(int64_t principal_fen, int64_t rate, int64_t days) {
  return round_half_up(static_cast<__int128>(principal_fen) * rate * days,
                       static_cast<__int128>(365) * 100 * kRateUnit);
}

std::string yuan_text(int64_t fen) {
  std::string whole = std::to_string(fen / 100);
  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes wherever a multiple of three digits remains: 123456 fen gives "1,234.56".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  int cents = static_cast<int>(fen % 100);
  return grouped + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}

std::string decimal_text(int64_t value, int64_t unit) {
  std::string text = std::to_string(value / unit);
  // Adding unit, a power of ten, keeps leading zeros: 10500 over 10000 gives "10500", then "0500",
  // and ends as "1.05".
  std::string fraction = std::to_string(unit + value % unit).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? text : text + "." + fraction;
}

std::string percent_text(int64_t rate) { return decimal_text(rate, kRateUnit) + "%"; }

double yuan_value(int64_t fen) { return static_cast<double>(fen) / 100.0; }

}  // namespace vemo::cloud::main
