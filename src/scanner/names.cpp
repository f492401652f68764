#include "names.h"

#include <cstdint>

#include "ascii_text.h"

namespace vemo::scanner {
namespace {

// Decodes one code point of valid UTF-8 at `i` and advances `i`.
char32_t next_code_point(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (i + n > s.size()) n = s.size() - i;
  char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t i = start;
    if (!is_white_space(next_code_point(text, i))) break;
    start = i;
  }
  std::size_t end = text.size();
  while (end > start) {
    std::size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    std::size_t i = lead;
    if (!is_white_space(next_code_point(text, i))) break;
    end = lead;
  }
  return text.substr(start, end - start);
}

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

bool is_year_folder(std::string_view name) {
  if (name.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return name[0] == '2' && name[1] == '0';
}

bool looks_like_case_name(std::string_view name) {
  if (contains_any(name, COURT_CASE_MARKERS)) return true;
  if (is_year_folder(name)) return false;
  if (contains(name, "纠纷")) return true;
  if (contains(name, "涉嫌")) return true;
  const std::size_t chars = char_count(name);
  if (chars >= 5 && contains(name, "诉") && !contains(name, "模板")) return true;
  if (chars >= 4 && contains(name, "仲裁") && !contains(name, "案件")) return true;
  return chars >= 4 && name.ends_with("案");
}

bool is_group_name(std::string_view name) {
  return char_count(name) <= 8 && contains_any(name, GROUP_FOLDER_KEYWORDS);
}

bool is_ignored_folder(std::string_view name) {
  if (name.empty()) return false;
  if (name.front() == '.') return true;
  for (auto ignored : IGNORED_FOLDER_NAMES) {
    if (ascii_iequals(name, ignored)) return true;
  }
  return false;
}

}  // namespace vemo::scanner
