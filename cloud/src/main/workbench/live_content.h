#pragma once
// SQL conditions that keep the tenant-wide views to content whose case or workspace is live: a deleted
// container keeps its content for the recycle bin, out of every view.

namespace vemo::cloud::main::live {

// For a row `r` of records whose container is a bare matter or workspace id (notes, work records, parties).
inline constexpr const char* kRecordInLiveContainer =
    " EXISTS (SELECT 1 FROM records c WHERE c.id = r.container AND c.tenant_id = r.tenant_id"
    " AND c.kind IN ('matter', 'workspace') AND c.deleted_at IS NULL) ";

// For a row `r` of records that names its container in `containerId` (materials, documents).
inline constexpr const char* kFiledInLiveContainer =
    " EXISTS (SELECT 1 FROM records c WHERE c.id = json_extract(r.data, '$.containerId') AND c.tenant_id = r.tenant_id"
    " AND c.kind IN ('matter', 'workspace') AND c.deleted_at IS NULL) ";

// For a row `t` of tasks.
inline constexpr const char* kTaskInLiveContainer =
    " EXISTS (SELECT 1 FROM records c WHERE c.id = COALESCE(t.matter_id, t.workspace_id) AND c.tenant_id = t.tenant_id"
    " AND c.kind IN ('matter', 'workspace') AND c.deleted_at IS NULL) ";

}  // namespace vemo::cloud::main::live
