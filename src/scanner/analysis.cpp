#include "scanner/analysis.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <utility>

#include "lib/text/utf8.h"
#include "scanner/case_walk.h"
#include "scanner/names.h"

namespace vemo::scanner {
namespace {

struct WordGroup {
  std::string_view label;
  std::array<std::string_view, 6> words;  // unused slots stay empty
};

bool group_matches(std::string_view text, const WordGroup& group) {
  for (auto w : group.words) {
    if (!w.empty() && contains(text, w)) return true;
  }
  return false;
}

// Tried in order; the first group that matches decides.
constexpr std::array<WordGroup, 3> kRoleKeywords{{
    {"刑事辩护", {"刑事", "辩护", "看守所", "起诉书", "拘留", "会见笔录"}},
    {"被告代理", {"答辩状", "被告", "应诉", "反诉"}},
    {"原告代理", {"起诉状", "原告", "诉讼请求"}},
}};

constexpr std::array<WordGroup, 9> kStageKeywords{{
    {"执行", {"执行", "财产线索", "终本"}},
    {"再审", {"再审", "审判监督"}},
    {"二审", {"二审", "上诉状", "上诉人"}},
    {"审查起诉", {"审查起诉", "起诉意见书"}},
    {"侦查", {"侦查", "拘留", "逮捕", "看守所"}},
    {"一审", {"一审", "开庭", "庭审", "传票"}},
    {"举证期", {"举证通知", "举证期限"}},
    {"仲裁", {"仲裁", "仲裁庭"}},
    {"立案", {"立案", "受理通知"}},
}};

constexpr std::array<std::string_view, 7> kCaseFeatureWords{"案", "纠纷", "诉", "仲裁", "执行", "辩护", "法律援助"};
constexpr std::array<std::string_view, 8> kLegalDocumentWords{"起诉状", "答辩状", "代理词",   "判决书",
                                                               "裁定书", "证据目录", "受理通知", "会见笔录"};

// Splits valid UTF-8 into its characters (each as its bytes).
std::vector<std::string_view> characters(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = decode_utf8_at(text, i);
    const std::size_t n = c ? c->length : 1;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

bool one_of(std::string_view c, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

bool is_ascii_digit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

}  // namespace

std::string folder_name_of(const std::string& path) {
  const auto last = last_component(path);
  if (!last || !is_valid_utf8(*last)) return "未命名案件";
  return std::string(trim_white_space(*last));
}

std::string suggested_name(std::string_view folder_name) {
  const auto name = trim_white_space(folder_name);
  if (has_court_case_marker(name)) return std::string(name);
  const auto chars = characters(name);
  std::size_t begin = 0, end = chars.size();
  const auto skip_numbering = [&] {
    while (begin < end && (is_ascii_digit(chars[begin]) || one_of(chars[begin], {" ", "(", "-", ".", "_", "（", "、"}))) {
      ++begin;
    }
  };
  skip_numbering();
  // "2024年 吴某合同纠纷": the year's 年 belongs to the numbering too.
  if (begin > 0 && begin < end && is_ascii_digit(chars[begin - 1]) && chars[begin] == "年") {
    ++begin;
    skip_numbering();
  }
  while (end > begin && one_of(chars[end - 1], {" ", "）", ")"})) --end;
  std::string out;
  for (std::size_t i = begin; i < end; ++i) out.append(chars[i]);
  return out;
}

std::optional<std::string> case_number(std::string_view folder_name) {
  const auto chars = characters(folder_name);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != "(" && chars[i] != "（") continue;
    if (i + 4 >= chars.size()) continue;
    bool digits = true;
    for (std::size_t k = 1; k <= 4; ++k) digits = digits && is_ascii_digit(chars[i + k]);
    if (!digits) continue;
    std::size_t close = i + 1;
    while (close < chars.size() && chars[close] != "号") ++close;
    if (close == chars.size()) continue;
    std::string candidate;
    for (std::size_t k = i; k <= close; ++k) candidate.append(chars[k]);
    if (has_court_case_marker(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string_view infer_role(std::string_view search_text) {
  for (const auto& g : kRoleKeywords) {
    if (group_matches(search_text, g)) return g.label;
  }
  return kUnknownRole;
}

std::string_view infer_stage(std::string_view search_text) {
  for (const auto& g : kStageKeywords) {
    if (group_matches(search_text, g)) return g.label;
  }
  return kNoStage;
}

std::string new_candidate_id() {
  static const bool kSodiumReady = sodium_init() >= 0;
  (void)kSodiumReady;
  std::array<unsigned char, 16> b{};
  randombytes_buf(b.data(), b.size());
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 0x0F]);
  }
  return out;
}

std::optional<CaseCandidate> analyze_case_folder(const std::string& path, const std::vector<std::string>& reasons) {
  CaseCandidate c;
  c.folderName = folder_name_of(path);
  std::string search_text = c.folderName;
  walk_case_files(path, [&](const WalkedFile& f) {
    std::string name = utf8_lossy(f.name);
    search_text.push_back(' ');
    search_text.append(name);
    if (c.sampleFiles.size() < 5) c.sampleFiles.push_back(std::move(name));
    if (f.modified) c.latestModified = std::max(c.latestModified.value_or(0), *f.modified);
    ++c.fileCount;
    c.totalBytes += f.size;
  });
  if (c.fileCount == 0) return std::nullopt;

  c.id = new_candidate_id();
  c.sourcePath = utf8_lossy(path);
  c.suggestedName = suggested_name(c.folderName);
  c.caseNumber = case_number(c.folderName);
  c.role = infer_role(search_text);
  c.stage = infer_stage(search_text);

  unsigned score = 28;
  std::vector<std::string> analysis;
  if (has_court_case_marker(c.folderName)) {
    score = 46;
    analysis.push_back("目录名包含法院案号");
  }
  if (contains_any(c.folderName, kCaseFeatureWords)) {
    score += 14;
    analysis.push_back("目录名包含常见案件特征");
  }
  if (contains_any(search_text, kLegalDocumentWords)) {
    score += 22;
    analysis.push_back("识别到典型法律文书");
  }
  if (c.role != kUnknownRole) {
    score += 16;
    analysis.push_back("根据文件线索推断为" + c.role);
  }
  if (c.stage != kNoStage) {
    score += 12;
    analysis.push_back("识别到" + c.stage + "阶段材料");
  }
  if (c.fileCount > 4) {
    score += 8;
    analysis.push_back("目录内包含" + std::to_string(c.fileCount) + "份有效文件");
  }
  if (analysis.empty()) analysis.push_back("仅根据目录结构识别，建议人工确认");

  c.confidence = static_cast<std::uint8_t>(std::min(score, 96u));
  c.status = score >= 78 ? CandidateStatus::ready : score >= 50 ? CandidateStatus::review : CandidateStatus::excluded;
  c.selected = score >= 50;
  c.reasons = reasons;
  c.reasons.insert(c.reasons.end(), analysis.begin(), analysis.end());
  return c;
}

std::vector<CaseCandidate> analyze_case_folders(const std::vector<CaseFolder>& folders) {
  std::vector<CaseCandidate> out;
  for (const auto& f : folders) {
    if (auto c = analyze_case_folder(f.path, f.reasons)) out.push_back(std::move(*c));
  }
  return out;
}

}  // namespace vemo::scanner
