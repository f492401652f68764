#include "lent_facility.h"

namespace vemo::shell {

// Not carried yet: its operations answer that this build lacks them.
std::unique_ptr<LentFacility> make_updater_facility(const AppContext&, const ProcessInfo&, PushFn) { return nullptr; }

}  // namespace vemo::shell
