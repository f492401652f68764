#pragma once
// Problems of a nested object, read with a Fields reader of its own prefix, added to the outer reader so
// that one VALIDATION_FAILED names them all.

#include "core/body.h"

namespace vemo::cloud::main {

inline void take_problems(Fields& outer, const Fields& nested) {
  if (nested.ok()) return;
  try {
    nested.check();
  } catch (const ApiError& e) {
    for (const json& issue : e.details) outer.add(issue.at("field").get<std::string>(), issue.at("message").get<std::string>());
  }
}

}  // namespace vemo::cloud::main
