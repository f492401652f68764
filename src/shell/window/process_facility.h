#pragma once
// The process facility: restart starts the program file again and ends this process.

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "shell/lent_facility.h"

namespace vemo::shell {

inline constexpr std::array<std::string_view, 1> kProcessOperationNames = {"restart"};
inline constexpr FacilityOperations kProcessOperations{"process", kProcessOperationNames};

// Reads /proc/self/exe and the arguments; called once at start-up.
ProcessInfo current_process_info(int argc, char** argv);

// quit ends the window's main loop once the new process has been started.
std::unique_ptr<LentFacility> make_process_facility(const ProcessInfo& process, std::function<void()> quit);

}  // namespace vemo::shell
