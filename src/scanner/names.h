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

// Execution numbers beyond the two old markers: 执 followed by digits (（2024）粤0304执5678号) is tested
// apart; these are the special execution kinds.
inline constexpr std::array<std::string_view, 4> kExecutionMarkers{"执保", "执异", "执复", "执监"};

// What may follow a year in a folder that only groups a year's cases ("2023-结案", "2024年 已结").
inline constexpr std::array<std::string_view, 12> kYearFolderWords{
    "结案", "已结", "已结案", "已结案件", "结案案件", "在办", "在办案件", "未结", "办结", "归档", "已归档", "案件"};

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

// A court, arbitration or execution case-number marker anywhere in the name.
bool has_court_case_marker(std::string_view name);
bool looks_like_case_name(std::string_view name);
// The year alone, or the year with a month or a plain year word (2024, 2024年度, 2023-结案, 2024.03);
// a year followed by anything else (2024-王某诉李某离婚纠纷) names a case, not a year.
bool is_year_folder(std::string_view name);
bool is_group_name(std::string_view name);
bool is_ignored_folder(std::string_view name);

}  // namespace vemo::scanner
