#pragma once
// The create_cases command: checks every selected candidate's folder, then registers the selected ones.

#include <vector>

#include "bridge/registration_scope.h"
#include "lib/platform.h"
#include "lib/records.h"
#include "lib/result.h"

namespace vemo {

// The first folder that fails its check ends the command before anything is registered.
Result<CreateCasesResult> create_cases(const Platform& app, const std::vector<CaseCandidate>& candidates,
                                       const RegistrationScope& scope);

}  // namespace vemo
