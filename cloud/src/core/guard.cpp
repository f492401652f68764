#include "core/guard.h"

#include <cstdio>
#include <exception>

#include "core/http.h"

namespace vemo::cloud {

bool run_guarded(const char* what, const std::function<void()>& fn) noexcept {
  try {
    fn();
    return true;
  } catch (const ApiError& e) {
    std::fprintf(stderr, "vemo-cloud: %s failed: %s\n", what, e.code.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vemo-cloud: %s failed: %s\n", what, e.what());
  } catch (...) {
    std::fprintf(stderr, "vemo-cloud: %s failed\n", what);
  }
  return false;
}

}  // namespace vemo::cloud
