#pragma once
// The service's error table and the body the web client reads from a failure.

#include <string>

#include "core/http.h"

namespace vemo::cloud {

std::string dump(const json& value);  // never throws on bad UTF-8
json error_body(const ApiError& e);

namespace errors {
ApiError invalid_json();
ApiError not_object();
ApiError bad_path();
ApiError bad_query(const std::string& key, const std::string& problem);
ApiError unauthorized();
ApiError forbidden();
ApiError not_found();
ApiError method_not_allowed();
ApiError version_conflict();
ApiError too_large();
ApiError length_required();
ApiError internal();
ApiError invalid_credentials();
ApiError verification_failed();
ApiError email_taken();
ApiError of(int status, std::string code, std::string message, std::string field = {});
}  // namespace errors

}  // namespace vemo::cloud
