#pragma once
// The loan prime rate quotes shipped in data/lpr.json (not verified quote by quote; the file says so).

#include <cstdint>
#include <string>
#include <vector>

namespace vemo::cloud::main {

struct LprQuote {
  int64_t from_day;  // days since 1970-01-01
  std::string from;  // YYYY-MM-DD
  int64_t one_year;  // rate units of money.h
  int64_t five_year;
};

const std::vector<LprQuote>& lpr_quotes();  // oldest first
const LprQuote* lpr_in_force(int64_t day);  // nullptr before the first quote

}  // namespace vemo::cloud::main
