#include "lent_facility.h"

namespace vemo::shell {

// Not carried yet: its operations answer that this build lacks them.
std::unique_ptr<LentFacility> make_process_facility(const ProcessInfo&, std::function<void()>) { return nullptr; }

}  // namespace vemo::shell
