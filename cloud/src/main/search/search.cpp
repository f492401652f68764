#include "main/search/search.h"

#include <set>
#include <vector>

#include "core/util.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::main {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The UTF-8 code points of `text`, each as its bytes.
std::vector<std::string> code_points(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    auto ch = decode_utf8_at(text, i);
    size_t n = ch ? ch->length : 1;  // an invalid byte stands alone
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Distinct pairs of adjacent characters within each white-space separated term.
std::set<std::string> pairs_of(std::string_view query) {
  std::set<std::string> pairs;
  std::vector<std::string> term;
  auto flush = [&] {
    for (size_t i = 0; i + 1 < term.size(); ++i) pairs.insert(term[i] + term[i + 1]);
    term.clear();
  };
  for (const auto& cp : code_points(query)) {
    if (cp.size() == 1 && is_blank(cp[0])) {
      flush();
    } else {
      term.push_back(cp);
    }
  }
  flush();
  return pairs;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
}  // namespace

std::optional<std::string> matching_line(std::string_view text, std::string_view query, MatchKind kind) {
  std::string needle = lower_ascii(trim(query));
  if (needle.empty()) return std::nullopt;
  if (kind == MatchKind::substring) {
    for (auto line : lines_of(text)) {
      if (lower_ascii(line).find(needle) != std::string::npos) return trim(line);
    }
    return std::nullopt;
  }
  auto pairs = pairs_of(needle);
  if (pairs.empty()) return std::nullopt;
  for (auto line : lines_of(text)) {
    std::string hay = lower_ascii(line);
    size_t held = 0;
    for (const auto& pair : pairs) held += hay.find(pair) != std::string::npos ? 1 : 0;
    if (held * 2 >= pairs.size()) return trim(line);
  }
  return std::nullopt;
}

}  // namespace vemo::cloud::main
