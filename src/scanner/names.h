#pragma once
// Name tests shared by the folder tree, the case-folder analysis and the file walks.
// Texts are UTF-8; characters are counted as code points; vocabulary is matched as exact substrings.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::scanner {

inline constexpr std::array<std::string_view, 11> kCourtCaseMarkers{
    "民初", "民终", "刑初", "刑终", "行初", "行终", "民申", "执字", "执恢", "仲字", "破字"};

inline constexpr std::array<std::string_view, 14> kGroupFolderKeywords{
    "案件", "在办案件", "已结案件", "代理案件", "结案",     "归档",     "档案",
    "案卷", "客户",     "客户资料", "顾问单位", "常年顾问", "工作文件", "项目资料"};

inline constexpr std::array<std::string_view, 8> kIgnoredFolderNames{
    ".git", ".svn", ".idea", ".vscode", "node_modules", "__macosx", "临时文件", "缓存"};

bool contains(std::string_view text, std::string_view word);
template <std::size_t N>
bool contains_any(std::string_view text, const std::array<std::string_view, N>& words) {
  for (auto w : words) {
    if (contains(text, w)) return true;
  }
  return false;
}

// The last name component of a "/"-separated path ("/a/b/" gives "b"); none for "/", "." or "..".
std::optional<std::string_view> last_component(std::string_view path);
// Joins with "/", without doubling a trailing "/" of the parent.
std::string join_path(std::string_view parent, std::string_view name);

bool looks_like_case_name(std::string_view name);
bool is_year_folder(std::string_view name);
bool is_group_name(std::string_view name);
bool is_ignored_folder(std::string_view name);

}  // namespace vemo::scanner
