#pragma once
// Request errors that name one key, and problems of a nested object added to the outer reader, so that one
// VALIDATION_FAILED names them all.

#include <string>

#include "core/body.h"
#include "core/errors.h"

namespace vemo::cloud::main {

// An error about one request key, with the details the web client reads.
inline ApiError field_error(int status, const char* code, const std::string& message, const std::string& field) {
  ApiError e = errors::of(status, code, message, field);
  e.details = json::array({{{"field", field}, {"message", message}}});
  return e;
}

inline void take_problems(Fields& outer, const Fields& nested) {
  if (nested.ok()) return;
  try {
    nested.check();
  } catch (const ApiError& e) {
    for (const json& issue : e.details) outer.add(issue.at("field").get<std::string>(), issue.at("message").get<std::string>());
  }
}

}  // namespace vemo::cloud::main
