#pragma once
// The registry operations. Each opens and migrates the registry file, does its work and closes the
// connection before it returns, on success and failure alike. Failures are the user's Chinese message.

#include <optional>
#include <string>
#include <vector>

#include "lib/platform.h"
#include "lib/records.h"
#include "lib/result.h"
#include "store/sqlite_db.h"

namespace vemo {

// Every registration, newest first (by latest_modified, or created_at where that is NULL).
Result<std::vector<LocalCase>> load_local_cases(const Platform& platform);

// The same listing as the bridge's reply text (a JSON array of LocalCase), written row by row as it is
// read, with no list in between: ten thousand registrations are mostly copying.
Result<std::string> load_local_cases_json(const Platform& platform);

// Creates or refreshes one registration per selected candidate in one transaction. A registered folder
// (same source_path byte for byte) only gets its file count and newest time refreshed.
Result<CreateCasesResult> import_case_candidates(const Platform& platform,
                                                 const std::vector<CaseCandidate>& candidates);

// A missing name or stage keeps the stored one. "本地案件不存在" for an unknown id.
Result<void> update_case_record(const Platform& platform, const std::string& id,
                                const std::optional<std::string>& name, const std::optional<std::string>& stage);

// Removing an unknown id succeeds.
Result<void> remove_local_case(const Platform& platform, const std::string& id);

// Matched bindings are committed even when others match no registration; that is then reported.
Result<void> store_cloud_bindings(const Platform& platform, const std::vector<CloudCaseBinding>& bindings);

// Helpers on an open connection and on lists.
Result<std::vector<LocalCase>> query_local_cases(sql::Connection& db);
Result<LocalCase> read_local_case_row(const sql::Statement& row);
std::vector<CaseCandidate> selected_candidates(const std::vector<CaseCandidate>& candidates);
std::vector<std::string> candidate_source_paths(const std::vector<CaseCandidate>& selected);
std::vector<LocalCase> keep_cases_with_paths(std::vector<LocalCase> cases, const std::vector<std::string>& paths);

}  // namespace vemo
