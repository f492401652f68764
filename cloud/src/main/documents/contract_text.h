#pragma once
// Reading the wording of a contract's clauses: its sentences and phrases, the rates and caps written in
// percent or in 百分之/千分之/万分之, the period a rate runs per, and counts of days before a unit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vemo::cloud::main::documents {

// The sentences of a text (ended by 。；; ！？ or a line end), trimmed, empty ones left out; with `at_commas`
// every phrase between commas and colons as well.
std::vector<std::string> pieces_of(std::string_view text, bool at_commas);

// A percentage written in the text: its value in percent and the bytes it takes.
struct Percent {
  double value;
  size_t at;
  size_t end;
};

// Every percentage in order: "1%", "0.01％", "百分之一", "千分之五", "万分之五", "百分之零点五".
std::vector<Percent> percents_in(std::string_view text);

enum class RatePeriod { lump, day, month, year };
// What a penalty written in the sentence runs per: "每日", "每逾期一日", "日万分之五", "每月", "年利率"…
RatePeriod period_of(std::string_view sentence);

// The rate per day of a rate that runs per `period`; a lump sum has none.
std::optional<double> per_day(double percent, RatePeriod period);

// A small count written right before `end`: "5", "15", "三", "十五", "两".
std::optional<int> count_before(std::string_view text, size_t end);

// The shortest period in days a sentence gives ("3日内", "七天", "48小时", "5个工作日"), hours counting as
// part of a day; none when it gives none.
std::optional<double> shortest_days(std::string_view sentence);

// "1%", "0.01%": the value with no trailing zeros.
std::string percent_text(double value);

bool contains(std::string_view text, std::string_view word);
bool contains_any(std::string_view text, const std::vector<std::string_view>& words);

}  // namespace vemo::cloud::main::documents
