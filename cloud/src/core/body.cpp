#include "core/body.h"

#include <algorithm>

#include "core/errors.h"
#include "core/util.h"
#include "lib/text/utf8.h"

namespace vemo::cloud {

void Fields::add(const std::string& key, const std::string& message) {
  issues_.push_back({{"field", key}, {"message", message}});
}

const json* Fields::get(const char* key, bool required) {
  auto it = obj_.is_object() ? obj_.find(key) : obj_.end();
  if (!obj_.is_object() || it == obj_.end() || it->is_null()) {
    if (required) add(name(key), "Required");
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> Fields::text(const char* key, bool required, size_t max_chars) {
  const json* v = get(key, required);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    add(name(key), "Expected string");
    return std::nullopt;
  }
  std::string s = v->get<std::string>();
  if (required && trim(s).empty()) {
    add(name(key), "Required");
    return std::nullopt;
  }
  if (utf8_char_count(s) > max_chars) {
    add(name(key), "Too big: expected at most " + std::to_string(max_chars) + " characters");
    return std::nullopt;
  }
  return s;
}

namespace {
// SQLite compares texts only up to a NUL, and the others have no place in a name or an address.
bool has_control_character(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return true;
    // U+0080..U+009F are C2 80..C2 9F in UTF-8.
    if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9f) return true;
  }
  return false;
}
}  // namespace

std::optional<std::string> Fields::line(const char* key, bool required, size_t max_chars) {
  auto s = text(key, required, max_chars);
  if (!s) return std::nullopt;
  std::string t = trim(*s);
  if (has_control_character(t)) {
    add(name(key), "Invalid characters: control characters are not allowed");
    return std::nullopt;
  }
  return t;
}

std::optional<std::string> Fields::email(const char* key) {
  auto e = line(key, true, 254);
  if (!e) return std::nullopt;
  size_t at = e->find('@');
  bool ok = at != std::string::npos && at > 0 && e->find('@', at + 1) == std::string::npos &&
            e->find(' ') == std::string::npos;
  if (ok) {
    size_t dot = e->find('.', at + 2);
    ok = dot != std::string::npos && dot + 1 < e->size();
  }
  if (!ok) {
    add(name(key), "Invalid email");
    return std::nullopt;
  }
  return e;
}

std::optional<std::string> Fields::password(const char* key) {
  const json* v = get(key, true);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    add(name(key), "Expected string");
    return std::nullopt;
  }
  std::string s = v->get<std::string>();
  size_t n = utf8_char_count(s);
  if (n < 8) {
    add(name(key), "Too small: expected at least 8 characters");
    return std::nullopt;
  }
  if (n > 128) {
    add(name(key), "Too big: expected at most 128 characters");
    return std::nullopt;
  }
  return s;
}

std::optional<std::string> Fields::one_of(const char* key, std::initializer_list<const char*> values,
                                          bool required) {
  const json* v = get(key, required);
  if (!v) return std::nullopt;
  if (v->is_string()) {
    for (const char* allowed : values) {
      if (v->get<std::string>() == allowed) return std::string(allowed);
    }
  }
  std::string expected;
  for (const char* allowed : values) expected += (expected.empty() ? "'" : " | '") + std::string(allowed) + "'";
  add(name(key), "Invalid enum value. Expected " + expected);
  return std::nullopt;
}

std::optional<int64_t> Fields::integer(const char* key, bool required, int64_t min, int64_t max) {
  const json* v = get(key, required);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) {
    add(name(key), "Expected integer");
    return std::nullopt;
  }
  if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
    add(name(key), "Too big: expected at most " + std::to_string(max));
    return std::nullopt;
  }
  int64_t n = v->get<int64_t>();
  if (n < min) {
    add(name(key), "Too small: expected at least " + std::to_string(min));
    return std::nullopt;
  }
  if (n > max) {
    add(name(key), "Too big: expected at most " + std::to_string(max));
    return std::nullopt;
  }
  return n;
}

std::optional<bool> Fields::boolean(const char* key, bool required) {
  const json* v = get(key, required);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    add(name(key), "Expected boolean");
    return std::nullopt;
  }
  return v->get<bool>();
}

std::optional<std::string> Fields::shaped(const char* key, bool required, size_t max_chars,
                                          bool (*fits)(std::string_view), const char* problem) {
  auto s = text(key, required, max_chars);
  if (!s) return std::nullopt;
  if (!fits(*s)) {
    add(name(key), problem);
    return std::nullopt;
  }
  return s;
}

std::optional<std::string> Fields::date(const char* key, bool required) {
  return shaped(key, required, 10, is_iso_date, "Expected ISO date");
}

std::optional<std::string> Fields::instant(const char* key, bool required) {
  return shaped(key, required, 24, [](std::string_view s) { return parse_iso_instant(s).has_value(); },
                "Expected ISO datetime");
}

namespace {
// The array at `v` when its length fits, else the problem to report.
std::optional<std::string> list_problem(const json& v, size_t max_count, bool allow_empty) {
  if (!v.is_array()) return "Expected array";
  if (v.empty() && !allow_empty) return "Too small: expected at least 1 item";
  if (v.size() > max_count) return "Too big: expected at most " + std::to_string(max_count) + " items";
  return std::nullopt;
}
}  // namespace

std::optional<std::vector<std::string>> Fields::texts(const char* key, bool required, size_t max_count,
                                                      size_t max_chars, bool allow_empty) {
  const json* v = get(key, required);
  if (!v) return std::nullopt;
  if (auto problem = list_problem(*v, max_count, allow_empty)) {
    add(name(key), *problem);
    return std::nullopt;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < v->size(); ++i) {
    const json& item = (*v)[i];
    std::string at = name(key) + "." + std::to_string(i);
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) {
      add(at, item.is_string() ? "Required" : "Expected string");
      return std::nullopt;
    }
    const auto& s = item.get_ref<const std::string&>();
    if (utf8_char_count(s) > max_chars) {
      add(at, "Too big: expected at most " + std::to_string(max_chars) + " characters");
      return std::nullopt;
    }
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  }
  return out;
}

std::optional<std::vector<int64_t>> Fields::integers(const char* key, bool required, size_t max_count, int64_t min,
                                                     int64_t max, bool allow_empty) {
  const json* v = get(key, required);
  if (!v) return std::nullopt;
  if (auto problem = list_problem(*v, max_count, allow_empty)) {
    add(name(key), *problem);
    return std::nullopt;
  }
  std::vector<int64_t> out;
  for (size_t i = 0; i < v->size(); ++i) {
    const json& item = (*v)[i];
    std::string at = name(key) + "." + std::to_string(i);
    if (!item.is_number_integer() || (item.is_number_unsigned() && item.get<uint64_t>() > static_cast<uint64_t>(max))) {
      add(at, item.is_number_integer() ? "Too big: expected at most " + std::to_string(max) : "Expected integer");
      return std::nullopt;
    }
    int64_t n = item.get<int64_t>();
    if (n < min || n > max) {
      add(at, n < min ? "Too small: expected at least " + std::to_string(min)
                      : "Too big: expected at most " + std::to_string(max));
      return std::nullopt;
    }
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  return out;
}

void Fields::check() const {
  if (issues_.empty()) return;
  ApiError e = errors::of(400, "VALIDATION_FAILED", "请求参数有误");
  e.details = issues_;
  bool one_key = true;
  for (const auto& item : issues_) one_key = one_key && item["field"] == issues_[0]["field"];
  if (one_key) e.field = issues_[0]["field"].get<std::string>();
  throw e;
}

int64_t query_int(const Request& r, const char* key, int64_t fallback, int64_t min, int64_t max) {
  auto v = r.query_value(key);
  if (!v) return fallback;
  if (v->empty() || v->size() > 18 || v->find_first_not_of("0123456789") != std::string::npos) {
    throw errors::bad_query(key, "Expected integer");
  }
  int64_t n = std::stoll(*v);
  if (n < min) throw errors::bad_query(key, "Too small: expected at least " + std::to_string(min));
  if (n > max) throw errors::bad_query(key, "Too big: expected at most " + std::to_string(max));
  return n;
}

Page page_of(const Request& r, int64_t default_size) {
  Page p;
  p.current = query_int(r, "current", 1, 1, 1000000);
  p.size = query_int(r, "pageSize", default_size, 1, 100);
  return p;
}

namespace {
std::optional<int64_t> version_field(Request& r, bool required) {
  Fields f(r.body_json());
  auto v = f.integer("version", required, 0, INT64_MAX);
  f.check();
  return v;
}
}  // namespace

int64_t version_of(Request& r) { return *version_field(r, true); }

std::optional<int64_t> given_version(Request& r) { return version_field(r, false); }

}  // namespace vemo::cloud
