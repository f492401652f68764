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

bool is_year_folder(std::string_view name) {
  if (name.size() < 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return name[0] == '2' && name[1] == '0';
}

bool looks_like_case_name(std::string_view name) {
  if (contains_any(name, kCourtCaseMarkers)) return true;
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
