/*
 * Checks a new event's date, type and payload against the track, then gives the payload the shape
 * in which it is kept. check_payload collects problems in the caller's Fields rather than stopping
 * at the first, so a caller has to run that object's check() before using the values.
 * stored_payload comes after it, on a payload that has passed.
 */
#include "main/deadlines/event_checks.h"

#include <algorithm>

#include "core/util.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxPayloadText = 2000;
const int64_t kMaxPayloadNumber = 1000000000000;  // a trillion: any amount of a case
}  // namespace

// An absent date passes, so that a missing one is reported once, by the required check. Comparing
// as text works because YYYY-MM-DD sorts in date order.
bool plausible(const std::optional<std::string>& date) { return !date || (*date >= "1950-01-01" && *date <= "2100-12-31"); }

// The pointer points into `track` and is good only as long as the track is.
const json* event_type_of(const json& track, const std::string& code) {
  for (const auto& e : track.at("events")) {
    if (e.at("code") == code) return &e;
  }
  return nullptr;
}

void check_payload(Fields& f, const json& payload, const json& schema, const std::string& prefix) {
  const json props = schema.value("properties", json::object());
  const json required = schema.value("required", json::array());
  // Unknown keys are reported before the known ones are read, since the loop below walks the
  // schema and would pass over them.
  for (const auto& [key, value] : payload.items()) {
    if (!props.contains(key)) f.add(prefix + "." + key, "Unrecognized key");
  }
  for (const auto& [key, prop] : props.items()) {
    bool needed = std::find(required.begin(), required.end(), key) != required.end();
    std::string type = prop.value("type", "string");
    const std::string name = prefix + "." + key;
    if (type == "boolean") {
      f.boolean(key.c_str(), needed);
    } else if (type == "integer") {
      f.integer(key.c_str(), needed, 0, kMaxPayloadNumber);
    } else if (type == "number") {
      // Read straight from the payload, so null counts as missing: an error when the key is
      // required, otherwise accepted.
      const json v = payload.value(key, json(nullptr));
      if (v.is_null()) {
        if (needed) f.add(name, "Required");
      } else if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > kMaxPayloadNumber) {
        f.add(name, v.is_number() ? "Number out of range" : "Expected number");
      }
    } else if (prop.value("format", "") == "date") {
      auto d = f.date(key.c_str(), needed);
      if (!plausible(d)) f.add(name, "Date out of range");
    } else if (auto s = f.line(key.c_str(), needed, kMaxPayloadText); s && !s->empty() && prop.contains("enum")) {
      // Only a text that is present and not empty is held against the enum; an optional field may
      // be left blank.
      const json& values = prop["enum"];
      if (std::find(values.begin(), values.end(), *s) == values.end()) f.add(name, "Invalid enum value");
    }
  }
}

// Nulls and blank texts are dropped, so a later reader finds no key instead of an empty value:
// {"court": " A ", "docketNo": " "} becomes {"court": "A"}. Numbers and booleans are kept, 0 and
// false included.
json stored_payload(const json& payload) {
  json out = json::object();
  for (const auto& [key, value] : payload.items()) {
    if (value.is_null()) continue;
    if (value.is_string()) {
      std::string t = trim(value.get<std::string>());
      if (!t.empty()) out[key] = t;
    } else {
      out[key] = value;
    }
  }
  return out;
}

}  // namespace vemo::cloud::main
