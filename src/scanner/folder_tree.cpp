#include "scanner/folder_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "lib/text/utf8.h"
#include "scanner/names.h"

namespace vemo::scanner {
namespace {

std::string node_name(const std::string& path) {
  const auto last = last_component(path);
  if (!last || !is_valid_utf8(*last)) return {};
  return std::string(trim_white_space(*last));
}

// Following links; a failed query counts as "not a directory".
bool is_directory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

Result<FolderNode> build_folder_tree(const std::string& path, unsigned depth) {
  FolderNode node{path, node_name(path), {}};
  if (depth >= 2) return node;
  DIR* dir = path.find('\0') == std::string::npos ? opendir(path.c_str()) : nullptr;
  if (dir == nullptr) {
    const int err = path.find('\0') == std::string::npos ? errno : ENOENT;
    return fail("无法读取文件夹 " + utf8_lossy(path) + "：" + std::strerror(err));
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name == "." || entry_name == "..") continue;
    const unsigned char type = entry->d_type;
    if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) continue;  // files and the like
    std::string child_path = join_path(path, entry_name);
    if (type != DT_DIR && !is_directory(child_path)) continue;
    if (is_ignored_folder(utf8_lossy(entry_name))) continue;
    auto child = build_folder_tree(child_path, depth + 1);
    if (child) node.children.push_back(std::move(child).value());
  }
  closedir(dir);
  return node;
}

std::uint64_t count_folder_nodes(const FolderNode& node) {
  std::uint64_t n = 1;
  for (const auto& child : node.children) n += count_folder_nodes(child);
  return n;
}

void collect_case_folders(const FolderNode& node, unsigned depth, const std::optional<std::string>& parent_name,
                          std::vector<CaseFolder>& out) {
  std::size_t case_like_children = 0;
  for (const auto& child : node.children) {
    if (looks_like_case_name(child.name)) ++case_like_children;
  }
  const bool own = looks_like_case_name(node.name);
  if (case_like_children <= 1 && own) {
    CaseFolder folder{node.path, {}};
    if (depth == 0) folder.reasons.push_back("所选文件夹本身识别为一个案件目录");
    if (depth == 2 && parent_name) folder.reasons.push_back("位于「" + *parent_name + "」分组内，自动下钻识别");
    out.push_back(std::move(folder));
    return;
  }
  if (depth == 0) {
    for (const auto& child : node.children) collect_case_folders(child, 1, node.name, out);
    return;
  }
  // A year or group folder without subfolders holds its files itself: it is scored as a case folder
  // rather than dropped without a word.
  const bool container = is_year_folder(node.name) || is_group_name(node.name);
  if (depth == 1 && container && node.children.empty()) {
    out.push_back(CaseFolder{node.path, {"「" + node.name + "」像年份或分组文件夹，但直接存放文件，按一个案件目录识别"}});
    return;
  }
  if (depth == 1 && (container || case_like_children >= 1)) {
    for (const auto& child : node.children) collect_case_folders(child, 2, node.name, out);
    return;
  }
  out.push_back(CaseFolder{node.path, {}});
}

}  // namespace vemo::scanner
