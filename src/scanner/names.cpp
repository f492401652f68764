#include "scanner/names.h"

#include "lib/text/ascii_text.h"
#include "lib/text/utf8.h"

namespace vemo::scanner {

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::optional<std::string_view> last_component(std::string_view path) {
  // Trailing separators and "." components do not name anything.
  while (!path.empty()) {
    if (path.back() == '/') {
      path.remove_suffix(1);
    } else if (path == "." || (path.size() >= 2 && path.substr(path.size() - 2) == "/.")) {
      path.remove_suffix(1);
    } else {
      break;
    }
  }
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "..") return std::nullopt;
  return name;
}

std::string join_path(std::string_view parent, std::string_view name) {
  std::string out;
  out.reserve(parent.size() + 1 + name.size());
  out.append(parent);
  if (!parent.empty() && parent.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

namespace {
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Drops the separators that sit between a year and what follows it.
std::string_view skip_separators(std::string_view s) {
  static constexpr std::array<std::string_view, 10> kSeparators{" ", "-", "_", ".", "　", "、", "·", "—", "－", "．"};
  for (bool again = true; again;) {
    again = false;
    for (auto sep : kSeparators) {
      if (s.starts_with(sep)) {
        s.remove_prefix(sep.size());
        again = true;
      }
    }
  }
  return s;
}

std::string_view skip_prefix(std::string_view s, std::string_view prefix) {
  return s.starts_with(prefix) ? s.substr(prefix.size()) : s;
}
}  // namespace

bool has_court_case_marker(std::string_view name) {
  if (contains_any(name, kCourtCaseMarkers) || contains_any(name, kExecutionMarkers)) return true;
  static constexpr std::string_view kExecution = "执";
  for (auto at = name.find(kExecution); at != std::string_view::npos; at = name.find(kExecution, at + 1)) {
    const auto next = at + kExecution.size();
    if (next < name.size() && is_ascii_digit(name[next])) return true;
  }
  return false;
}

bool is_year_folder(std::string_view name) {
  if (name.size() < 4 || name[0] != '2' || name[1] != '0' || !is_ascii_digit(name[2]) || !is_ascii_digit(name[3])) {
    return false;
  }
  const auto after_year = name.substr(4);
  auto rest = skip_separators(after_year);
  rest = rest.starts_with("年度") ? rest.substr(std::string_view("年度").size()) : skip_prefix(rest, "年");
  rest = skip_separators(rest);
  // A month after a separator or 年: "2024.03", "2024年3月" (but "20241" is no year).
  std::size_t digits = 0;
  while (digits < rest.size() && digits < 2 && is_ascii_digit(rest[digits])) ++digits;
  const bool separated = rest.size() < after_year.size();
  if (separated && digits > 0 && (digits == rest.size() || !is_ascii_digit(rest[digits]))) {
    rest = skip_separators(skip_prefix(rest.substr(digits), "月"));
  }
  if (rest.empty()) return true;
  for (auto word : kYearFolderWords) {
    if (rest == word) return true;
  }
  return false;
}

bool looks_like_case_name(std::string_view name) {
  if (has_court_case_marker(name)) return true;
  if (is_year_folder(name)) return false;
  if (contains(name, "纠纷")) return true;
  if (contains(name, "涉嫌")) return true;
  const std::size_t chars = utf8_char_count(name);
  if (chars >= 5 && contains(name, "诉") && !contains(name, "模板")) return true;
  if (chars >= 4 && contains(name, "仲裁") && !contains(name, "案件")) return true;
  return chars >= 4 && name.ends_with("案");
}

bool is_group_name(std::string_view name) {
  return utf8_char_count(name) <= 8 && contains_any(name, kGroupFolderKeywords);
}

bool is_ignored_folder(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '.') return true;
  for (auto ignored : kIgnoredFolderNames) {
    if (ascii_iequals(name, ignored)) return true;
  }
  return false;
}

}  // namespace vemo::scanner
