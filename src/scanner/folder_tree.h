#pragma once
// The top of a root's folder tree (depths 0 to 2) and the choice of case folders in it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.h"

namespace vemo::scanner {

struct FolderNode {
  std::string path;  // the root text as given, children joined with "/"
  std::string name;  // last component, trimmed; empty when there is none or it is not valid UTF-8
  std::vector<FolderNode> children;  // listing order; always empty at depth 2
};

struct CaseFolder {
  std::string path;
  std::vector<std::string> reasons;  // structure reasons
};

// Fails only when the folder at depth 0 cannot be listed: "无法读取文件夹 {path}：{cause}".
Result<FolderNode> build_folder_tree(const std::string& path, unsigned depth);
std::uint64_t count_folder_nodes(const FolderNode& node);
void collect_case_folders(const FolderNode& node, unsigned depth, const std::optional<std::string>& parent_name,
                          std::vector<CaseFolder>& out);

}  // namespace vemo::scanner
