/*
 * Request handlers that answer with procedure tracks and case causes. Each takes its path or query
 * values, asks the catalogue lookups, and turns an empty result into a 404. The cause handlers
 * first check that the case type has a dictionary, so an unknown type and an unknown code get
 * different messages.
 */
#include "core/errors.h"
#include "lib/text/utf8.h"
#include "main/catalogue/case_causes.h"
#include "main/handlers.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxCauses = 50;
const size_t kMaxKeywordChars = 50;

ApiError no_dictionary() { return errors::of(404, "NOT_FOUND", "该案件类型没有案由字典"); }
ApiError no_cause() { return errors::of(404, "NOT_FOUND", "没有找到这个案由"); }

// Returns a reference to the request's own parameter, so it must not outlive the request.
const std::string& dictionary_type(const Request& r) {
  const std::string& type = r.param("caseType");
  if (!has_cause_dictionary(type)) throw no_dictionary();
  return type;
}
}  // namespace

// Lists every combination of case type and role, including those for which get_track answers 404.
Response list_tracks(Request&) { return Response::of({{"entries", track_pairs()}}); }

Response get_track(Request& r) {
  const json* track = find_track(r.param("caseType"), r.param("role"));
  if (!track) throw errors::of(404, "NOT_FOUND", "这条程序线尚未建模");
  return Response::of(*track);
}

Response list_case_causes(Request& r) {
  const std::string& type = dictionary_type(r);
  std::string keyword = r.query_value("keyword").value_or("");
  // The limit counts characters, not bytes, so a Chinese keyword is not cut short by its UTF-8
  // length.
  if (utf8_char_count(keyword) > kMaxKeywordChars) {
    throw errors::bad_query("keyword", "Too big: expected at most " + std::to_string(kMaxKeywordChars) + " characters");
  }
  return Response::of({{"entries", search_causes(type, keyword, kMaxCauses)}});
}

Response get_case_cause(Request& r) {
  auto cause = find_cause(dictionary_type(r), r.param("code"));
  if (!cause) throw no_cause();
  return Response::of(*cause);
}

Response list_case_cause_children(Request& r) {
  auto children = cause_children(dictionary_type(r), r.param("code"));
  if (!children) throw no_cause();
  return Response::of({{"entries", *children}});
}

}  // namespace vemo::cloud::main
