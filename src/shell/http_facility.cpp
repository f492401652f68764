#include "lent_facility.h"

namespace vemo::shell {

// Not carried yet: its operations answer that this build lacks them.
std::unique_ptr<LentFacility> make_http_facility(const AppContext&) { return nullptr; }

}  // namespace vemo::shell
