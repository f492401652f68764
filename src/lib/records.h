#pragma once
// The seven records that cross the command bridge, their JSON writers and the two strict
// argument readers. Writers never fail: texts that are not valid UTF-8 are written with
// U+FFFD in place of the bad bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/result.h"

namespace vemo {

enum class CandidateStatus { ready, review, excluded };

std::string_view status_text(CandidateStatus status);

struct CaseCandidate {
  std::string id;
  std::string sourcePath;
  std::string folderName;
  std::string suggestedName;
  std::optional<std::string> caseNumber;
  std::string role;
  std::string stage;
  std::uint64_t fileCount = 0;
  std::uint64_t totalBytes = 0;
  std::optional<std::uint64_t> latestModified;
  std::uint8_t confidence = 0;
  CandidateStatus status = CandidateStatus::review;
  bool selected = false;
  std::vector<std::string> sampleFiles;
  std::vector<std::string> reasons;
};

struct CloudCaseBinding {
  std::string localCaseId;
  std::string cloudCaseId;
};

struct LocalCase {
  std::string id;
  std::string name;
  std::string role;
  std::string stage;
  std::string sourcePath;
  std::uint64_t fileCount = 0;
  std::optional<std::uint64_t> latestModified;
  std::uint64_t createdAt = 0;
  std::optional<std::string> cloudCaseId;
  std::string syncStatus;
};

struct CaseFile {
  std::string clientFileId;
  std::string name;
  std::string relativePath;
  std::optional<std::string> mimeType;
  std::uint64_t sizeBytes = 0;  // written as a decimal text
  std::optional<std::uint64_t> modifiedAt;
};

struct ScanResult {
  std::string rootPath;
  std::uint64_t scannedFolders = 0;
  std::uint64_t scannedFiles = 0;
  std::uint64_t elapsedMs = 0;  // 64 bits hold some 584 million years of milliseconds
  std::vector<CaseCandidate> candidates;
};

struct CreateCasesResult {
  std::uint64_t created = 0;
  std::uint64_t updated = 0;
  std::uint64_t skipped = 0;
  std::vector<LocalCase> cases;
};

// Writers (ADL hooks of nlohmann::ordered_json): every key, in the record's order, nulls explicit.
// Lists convert element by element: `nlohmann::ordered_json j = std::vector<CaseFile>{...};`
void to_json(nlohmann::ordered_json& j, const CandidateStatus& status);
void to_json(nlohmann::ordered_json& j, const CaseCandidate& c);
void to_json(nlohmann::ordered_json& j, const CloudCaseBinding& b);
void to_json(nlohmann::ordered_json& j, const LocalCase& c);
void to_json(nlohmann::ordered_json& j, const CaseFile& f);
void to_json(nlohmann::ordered_json& j, const ScanResult& r);
void to_json(nlohmann::ordered_json& j, const CreateCasesResult& r);

// Compact text of a reply value: no spaces or line breaks, UTF-8 unescaped, invalid bytes replaced.
std::string to_json_text(const nlohmann::ordered_json& value);

// Registrations written straight as that text, with no tree in between: a listing of ten thousand
// registrations is mostly writing. Their tree forms above are read back from these writers.
void append_json(std::string& out, const LocalCase& c);
std::string to_json_text(const CreateCasesResult& result);

// "类型无效：{the value described}，应为{expected}": the wording every argument reader uses.
std::string wrong_json_type(const nlohmann::json& value, std::string_view expected);

// Strict readers of the list arguments; a failure carries the reason (Chinese, with the element
// and field it concerns) and nothing of the list is kept.
Result<std::vector<CaseCandidate>> decode_candidates_arg(const nlohmann::json& value);
Result<std::vector<CloudCaseBinding>> decode_bindings_arg(const nlohmann::json& value);

}  // namespace vemo
