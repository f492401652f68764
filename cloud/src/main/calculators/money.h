#pragma once
// Exact arithmetic of the calculators: amounts in fen, rates in 10^-8 per cent, so that every result
// rounds on exact decimals (halves upward) and never on a binary fraction.

#include <cstdint>
#include <string>

namespace vemo::cloud::main {

inline constexpr int64_t kRateUnit = 100000000;  // 1 % in rate units

// num ÷ den rounded to the nearest whole number, halves upward; num ≥ 0, den > 0.
int64_t round_half_up(__int128 num, __int128 den);
// Simple interest in fen: principal × rate × days ÷ 365.
int64_t interest_fen(int64_t principal_fen, int64_t rate, int64_t days);

std::string yuan_text(int64_t fen);                   // 100000000 → "1,000,000.00"
std::string decimal_text(int64_t value, int64_t unit);  // (15000, 10000) → "1.5"
std::string percent_text(int64_t rate);               // 517500000 → "5.175%"
double yuan_value(int64_t fen);         // the amount as the JSON answer's number

}  // namespace vemo::cloud::main
