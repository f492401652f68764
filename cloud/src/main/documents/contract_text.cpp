#include "main/documents/contract_text.h"

#include <algorithm>
#include <cstdio>

#include "lib/text/utf8.h"

namespace vemo::cloud::main::documents {

namespace {
bool ends_sentence(char32_t c) {
  return c == U'。' || c == U'；' || c == U';' || c == U'！' || c == U'？' || c == U'!' || c == U'?' || c == U'\n';
}

bool ends_phrase(char32_t c) { return c == U'，' || c == U',' || c == U'：' || c == U':'; }

struct Numeral {
  std::string_view text;
  int value;  // 0-9 digits; 10, 100 and 1000 multipliers
};
constexpr Numeral kNumerals[] = {{"零", 0}, {"〇", 0}, {"一", 1}, {"二", 2}, {"两", 2}, {"三", 3},  {"四", 4},   {"五", 5},
                                 {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9}, {"十", 10}, {"百", 100}, {"千", 1000}};

std::optional<Numeral> numeral_at(std::string_view text, size_t at) {
  for (const Numeral& n : kNumerals) {
    if (text.substr(at, n.text.size()) == n.text) return n;
  }
  return std::nullopt;
}

std::optional<int> numeral_ending_at(std::string_view text, size_t end, size_t* start) {
  for (const Numeral& n : kNumerals) {
    if (end >= n.text.size() && text.substr(end - n.text.size(), n.text.size()) == n.text) {
      *start = end - n.text.size();
      return n.value;
    }
  }
  return std::nullopt;
}

// The value of a run of Chinese numerals: "十五" 15, "二十" 20, "一百二十" 120, "五" 5.
int numerals_value(const std::vector<int>& run) {
  int total = 0, digit = 0;
  for (int v : run) {
    if (v >= 10) {
      total += (digit == 0 ? 1 : digit) * v;
      digit = 0;
    } else {
      digit = v;
    }
  }
  return total + digit;
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// A number written from `at`: ASCII "0.5" or Chinese "零点五", "五"; its value and where it ends.
std::optional<std::pair<double, size_t>> number_at(std::string_view text, size_t at) {
  size_t i = at;
  while (i < text.size() && (ascii_digit(text[i]) || (text[i] == '.' && i > at))) ++i;
  if (i > at) return std::pair{std::stod(std::string(text.substr(at, i - at))), i};
  std::vector<int> whole;
  while (auto n = numeral_at(text, i)) {
    whole.push_back(n->value);
    i += n->text.size();
  }
  if (whole.empty()) return std::nullopt;
  double value = numerals_value(whole);
  static constexpr std::string_view kPoint = "点";
  if (text.substr(i, kPoint.size()) == kPoint) {
    double scale = 0.1;
    size_t j = i + kPoint.size();
    while (auto n = numeral_at(text, j)) {
      if (n->value >= 10) break;
      value += n->value * scale;
      scale /= 10;
      j += n->text.size();
      i = j;
    }
  }
  return std::pair{value, i};
}
}  // namespace

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

bool contains_any(std::string_view text, const std::vector<std::string_view>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return contains(text, w); });
}

std::vector<std::string> pieces_of(std::string_view text, bool at_commas) {
  std::vector<std::string> out;
  size_t start = 0;
  auto flush = [&](size_t end) {
    std::string_view piece = trim_white_space(text.substr(start, end - start));
    if (!piece.empty()) out.emplace_back(piece);
  };
  for (size_t i = 0; i < text.size();) {
    auto c = decode_utf8_at(text, i);
    size_t next = i + (c ? c->length : 1);
    if (c && (ends_sentence(c->code_point) || (at_commas && ends_phrase(c->code_point)))) {
      flush(next);
      start = next;
    }
    i = next;
  }
  flush(text.size());
  return out;
}

std::vector<Percent> percents_in(std::string_view text) {
  std::vector<Percent> out;
  // Written with a sign after the number.
  for (std::string_view sign : {std::string_view("%"), std::string_view("％")}) {
    for (size_t at = text.find(sign); at != std::string_view::npos; at = text.find(sign, at + sign.size())) {
      size_t start = at;
      while (start > 0 && (ascii_digit(text[start - 1]) || text[start - 1] == '.')) --start;
      if (start == at) continue;
      out.push_back({std::stod(std::string(text.substr(start, at - start))), start, at + sign.size()});
    }
  }
  // Written as a fraction in words before the number.
  struct Fraction {
    std::string_view words;
    double percent_per_unit;
  };
  for (const Fraction& f : {Fraction{"百分之", 1.0}, Fraction{"千分之", 0.1}, Fraction{"万分之", 0.01}}) {
    for (size_t at = text.find(f.words); at != std::string_view::npos; at = text.find(f.words, at + f.words.size())) {
      if (auto n = number_at(text, at + f.words.size())) out.push_back({n->first * f.percent_per_unit, at, n->second});
    }
  }
  std::sort(out.begin(), out.end(), [](const Percent& a, const Percent& b) { return a.at < b.at; });
  return out;
}

RatePeriod period_of(std::string_view sentence) {
  if (contains_any(sentence, {"每日", "每天", "每逾期一日", "每逾期一天", "每延迟一日", "每迟延一日", "每延期一日",
                              "/日", "/天", "日万分之", "日千分之", "日百分之", "按日"})) {
    return RatePeriod::day;
  }
  if (contains_any(sentence, {"每月", "/月", "按月", "每逾期一月", "每逾期一个月", "月利率"})) return RatePeriod::month;
  if (contains_any(sentence, {"每年", "/年", "年利率", "年化", "按年"})) return RatePeriod::year;
  return RatePeriod::lump;
}

std::optional<double> per_day(double percent, RatePeriod period) {
  switch (period) {
    case RatePeriod::day: return percent;
    case RatePeriod::month: return percent / 30;
    case RatePeriod::year: return percent / 365;
    case RatePeriod::lump: return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> count_before(std::string_view text, size_t end) {
  size_t start = end;
  while (start > 0 && ascii_digit(text[start - 1])) --start;
  if (start < end) return std::stoi(std::string(text.substr(start, end - start)));
  std::vector<int> run;
  size_t at = end;
  while (true) {
    size_t before = at;
    auto v = numeral_ending_at(text, at, &before);
    if (!v) break;
    run.insert(run.begin(), *v);
    at = before;
  }
  if (run.empty()) return std::nullopt;
  return numerals_value(run);
}

std::optional<double> shortest_days(std::string_view sentence) {
  struct Unit {
    std::string_view text;
    double days;
  };
  std::optional<double> shortest;
  for (const Unit& u : {Unit{"个工作日", 1}, Unit{"工作日", 1}, Unit{"日", 1}, Unit{"天", 1}, Unit{"个小时", 1.0 / 24},
                        Unit{"小时", 1.0 / 24}}) {
    for (size_t at = sentence.find(u.text); at != std::string_view::npos; at = sentence.find(u.text, at + 1)) {
      auto n = count_before(sentence, at);
      if (!n) continue;
      // "3月5日" is a date, not a period.
      size_t digits = at;
      while (digits > 0 && (ascii_digit(sentence[digits - 1]))) --digits;
      if (digits >= 3 && sentence.substr(digits - 3, 3) == "月") continue;
      double days = *n * u.days;
      if (!shortest || days < *shortest) shortest = days;
    }
  }
  return shortest;
}

std::string percent_text(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", value);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s + "%";
}

}  // namespace vemo::cloud::main::documents
