#pragma once
// The tenant's work records across its cases and workspaces, for the workbench.

#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

// Newest `occurredAt` first (of equal dates, the later entry first), each with `containerType` ("matter" or
// "workspace") and `containerId`.
Listing tenant_work_records(Context& ctx, const std::string& tenant_id, const Page& page);

}  // namespace vemo::cloud::main
