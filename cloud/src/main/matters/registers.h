#pragma once
// A matter's registers — parties, notes, work records — kept as records of the generic layer whose
// container is the matter.

#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

inline const char* kPartyKind = "party";
inline const char* kNoteKind = "note";
inline const char* kWorkRecordKind = "work_record";

// The matter's live record of `kind` with that id; 404 for any other.
Record matter_record(Context& ctx, const std::string& tenant_id, const char* kind, const std::string& matter_id,
                     const std::string& id);
// Every live record of `kind` in the matter, oldest first.
std::vector<Record> matter_records(Context& ctx, const std::string& tenant_id, const char* kind,
                                   const std::string& matter_id);

// Parties in their order (`position`); a new one goes last; a reorder names every party exactly once, or
// nothing changes (VALIDATION_FAILED on `ids`).
std::vector<Record> parties_of(Context& ctx, const std::string& tenant_id, const std::string& matter_id);
Record add_party(Context& ctx, const std::string& tenant_id, const std::string& matter_id, json party);
std::vector<Record> reorder_parties(Context& ctx, const std::string& tenant_id, const std::string& matter_id,
                                    const std::vector<std::string>& ids);

// {minutes, billableMinutes, fees, expenses} over the matter's work records (fees and expenses in yuan).
json work_record_summary(Context& ctx, const std::string& tenant_id, const std::string& matter_id);

}  // namespace vemo::cloud::main
