#include "scanner/scanner.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_map>

#include "lib/text/sha256.h"
#include "lib/text/utf8.h"
#include "scanner/analysis.h"
#include "scanner/case_walk.h"
#include "scanner/folder_tree.h"

namespace vemo::scanner {
namespace {

constexpr std::string_view kSimilarReason = "发现相似案件目录，请确认是否重复";

// A text with U+0000 would be cut short by the C calls, so it names nothing.
bool stat_path(const std::string& path, struct stat& st) {
  return path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string similar_name_key(std::string_view suggested_name) {
  static constexpr std::array<std::string_view, 7> kRemoved{" ", "-", "_", "（", "）", "(", ")"};
  std::string out;
  out.reserve(suggested_name.size());
  std::size_t i = 0;
  while (i < suggested_name.size()) {
    bool removed = false;
    for (auto r : kRemoved) {
      if (suggested_name.substr(i, r.size()) == r) {
        i += r.size();
        removed = true;
        break;
      }
    }
    if (!removed) out.push_back(suggested_name[i++]);
  }
  return out;
}

void apply_similar_name_rule(std::vector<CaseCandidate>& candidates) {
  std::vector<std::string> keys;
  keys.reserve(candidates.size());
  std::unordered_map<std::string, std::uint64_t> counts;
  for (const auto& c : candidates) {
    keys.push_back(similar_name_key(c.suggestedName));
    ++counts[keys.back()];
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (counts[keys[i]] < 2) continue;
    auto& c = candidates[i];
    c.status = CandidateStatus::review;
    c.confidence = std::min<std::uint8_t>(c.confidence, 74);
    c.reasons.emplace_back(kSimilarReason);
  }
}

void sort_candidates(std::vector<CaseCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(), [](const CaseCandidate& a, const CaseCandidate& b) {
    if (a.confidence != b.confidence) return a.confidence > b.confidence;
    return a.suggestedName < b.suggestedName;  // char_traits<char> compares as unsigned bytes
  });
}

void sort_case_files(std::vector<CaseFile>& files) {
  std::stable_sort(files.begin(), files.end(),
                   [](const CaseFile& a, const CaseFile& b) { return a.relativePath < b.relativePath; });
}

Result<ScanResult> scan_case_root(const std::string& root_path) {
  const auto started = std::chrono::steady_clock::now();
  struct stat st {};
  if (!stat_path(root_path, st)) return fail("选择的文件夹不存在，请重新选择。");
  if (!S_ISDIR(st.st_mode)) return fail("请选择一个文件夹，而不是单个文件。");

  auto tree = build_folder_tree(root_path, 0);
  if (!tree) return tree.failure();

  ScanResult result;
  result.rootPath = root_path;
  result.scannedFolders = count_folder_nodes(*tree) - 1;

  std::vector<CaseFolder> folders;
  collect_case_folders(*tree, 0, std::nullopt, folders);
  result.candidates = analyze_case_folders(folders);
  // Files the structure gave no candidate for are not dropped without a word: the root is offered.
  const bool root_chosen = folders.size() == 1 && folders.front().path == root_path;
  if (result.candidates.empty() && !root_chosen) {
    result.candidates = analyze_case_folders({CaseFolder{root_path, {"未识别出案件目录结构，请人工确认"}}});
  }
  apply_similar_name_rule(result.candidates);
  sort_candidates(result.candidates);
  for (const auto& c : result.candidates) result.scannedFiles += c.fileCount;
  result.elapsedMs = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
  return result;
}

Result<std::vector<CaseFile>> list_case_files(const std::string& source_path) {
  struct stat st {};
  if (!stat_path(source_path, st) || !S_ISDIR(st.st_mode)) return fail("案件源文件夹不存在，无法同步文件清单。");
  std::vector<CaseFile> files;
  walk_case_files(source_path, [&](const WalkedFile& f) {
    // The relative path is built from the walked components, so it always lies below the folder.
    std::string relative;
    relative.reserve(f.relative_dir.size() + 1 + f.name.size());
    relative.append(f.relative_dir);
    if (!relative.empty()) relative.push_back('/');
    relative.append(f.name);
    CaseFile file;
    file.relativePath = utf8_lossy(relative);
    file.clientFileId = sha256_hex(file.relativePath);
    file.name = utf8_lossy(f.name);
    file.mimeType = std::string(f.mime_type);
    file.sizeBytes = f.size;
    file.modifiedAt = f.modified;
    files.push_back(std::move(file));
  });
  sort_case_files(files);
  return files;
}

}  // namespace vemo::scanner
