#include "main/intake/amounts.h"

#include <cmath>
#include <regex>
#include <string>

namespace vemo::cloud::main {

namespace {
double rounded(double value, double unit) { return std::round(value * unit) / unit; }

std::string without_commas(std::string digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] == ',') continue;
    if (digits.compare(i, 3, "，") == 0) {
      i += 2;
      continue;
    }
    out.push_back(digits[i]);
  }
  return out;
}
}  // namespace

std::optional<double> amount_in(std::string_view text) {
  // A digit group is three digits after a comma, so 1,000 is one number and "3，5" two.
  static const std::regex kAmount("([0-9]+(?:(?:,|，)[0-9]{3})*(?:\\.[0-9]+)?)\\s*(亿元|亿|万元|万|元)");
  std::cmatch m;
  if (!std::regex_search(text.begin(), text.end(), m, kAmount)) return std::nullopt;
  double value = std::stod(without_commas(m[1].str()));
  const std::string unit = m[2].str();
  if (unit.starts_with("亿")) value *= 100000000;
  if (unit.starts_with("万")) value *= 10000;
  return rounded(value, 100);
}

std::optional<double> annual_rate_in(std::string_view text) {
  static const std::regex kRate("(年利率|年化利率|年化|年息|月利率|月息)(?:为|是|按)?\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(?:%|％)");
  std::cmatch m;
  if (!std::regex_search(text.begin(), text.end(), m, kRate)) return std::nullopt;
  double rate = std::stod(m[2].str());
  if (m[1].str().starts_with("月")) rate *= 12;
  return rounded(rate, 10000);
}

}  // namespace vemo::cloud::main
