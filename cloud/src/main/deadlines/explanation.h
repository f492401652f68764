#pragma once
// A task's explanation in plain Chinese sentences, written from its trace: where the period starts, how
// long it runs, what moved, suspended or cancelled it, the legal basis, its state and its reminders.
// It names no field and carries no Latin words, so the web client shows it as it is.

#include <string>

#include "core/http.h"

namespace vemo::cloud::main {

// `track`: the matter's procedure track (event names, rules), or nullptr when it has none.
std::string explain_task(const json& task, const json* track);

}  // namespace vemo::cloud::main
