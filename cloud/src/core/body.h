#pragma once
// Reading request keys with the validation messages the web client translates.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"

namespace vemo::cloud {

// Collects problems of one request and raises them together as VALIDATION_FAILED.
class Fields {
 public:
  explicit Fields(const json& object, std::string prefix = {}) : obj_(object), prefix_(std::move(prefix)) {}

  std::optional<std::string> text(const char* key, bool required, size_t max_chars);
  // Trimmed text without control characters (C0, DEL, C1): names, addresses.
  std::optional<std::string> line(const char* key, bool required, size_t max_chars);
  std::optional<std::string> email(const char* key);      // a line shaped like an address
  std::optional<std::string> password(const char* key);   // never trimmed; 8..128 characters
  std::optional<std::string> one_of(const char* key, std::initializer_list<const char*> values, bool required);
  std::optional<int64_t> integer(const char* key, bool required, int64_t min, int64_t max);
  std::optional<bool> boolean(const char* key, bool required);
  std::optional<std::string> date(const char* key, bool required);     // YYYY-MM-DD
  std::optional<std::string> instant(const char* key, bool required);  // fixed-width UTC text
  // Lists of 1..max_count (0..max_count when `allow_empty`) items; a repeated item is kept once.
  std::optional<std::vector<std::string>> texts(const char* key, bool required, size_t max_count, size_t max_chars,
                                                bool allow_empty = false);
  std::optional<std::vector<int64_t>> integers(const char* key, bool required, size_t max_count, int64_t min,
                                               int64_t max, bool allow_empty = false);

  void add(const std::string& key, const std::string& message);
  bool ok() const { return issues_.empty(); }
  void check() const;  // raises when any problem was found

 private:
  const json* get(const char* key, bool required);
  // Text that `fits`, else `problem`.
  std::optional<std::string> shaped(const char* key, bool required, size_t max_chars, bool (*fits)(std::string_view),
                                    const char* problem);
  std::string name(const char* key) const { return prefix_.empty() ? key : prefix_ + "." + key; }

  const json& obj_;
  std::string prefix_;
  json issues_ = json::array();
};

// `current` and `pageSize` of a paged list.
struct Page {
  int64_t current = 1;
  int64_t size = 20;
  int64_t offset() const { return (current - 1) * size; }
};
Page page_of(const Request& r, int64_t default_size = 20);

// A whole number from the query; `fallback` when absent, VALIDATION_FAILED when malformed or out of range.
int64_t query_int(const Request& r, const char* key, int64_t fallback, int64_t min, int64_t max);

// The `version` a write was based on.
int64_t version_of(Request& r);
// The same where the body may leave it out; when given, a stale one makes the write a 409.
std::optional<int64_t> given_version(Request& r);

}  // namespace vemo::cloud
