#pragma once
// Reading a calculator's inputs. The first problem raises VALIDATION_FAILED at once, with `field` the
// input's path ("rate.annualRate", "loans.0.principal") and a Chinese message that names the input.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http.h"

namespace vemo::cloud::main {

class InputReader {
 public:
  explicit InputReader(const json& object, std::string path = {}) : obj_(object), path_(std::move(path)) {}

  std::string path(std::string_view key) const { return path_ + std::string(key); }
  [[noreturn]] void fail(std::string_view key, const std::string& message) const;

  int64_t money(const char* key, std::string_view label);  // in fen: above 0, at most 10^12 yuan, two decimals
  std::optional<int64_t> optional_money(const char* key, std::string_view label);
  int64_t day(const char* key, std::string_view label);  // a YYYY-MM-DD date as its day number
  int64_t integer(const char* key, std::string_view label, int64_t min, int64_t max);
  int64_t rate(const char* key, std::string_view label);      // per cent, above 0, at most 1000, four decimals
  int64_t multiple(const char* key, std::string_view label);  // above 0, at most 100, four decimals; in 10^-4
  bool flag(const char* key, std::string_view label, bool fallback);
  std::optional<std::string> line(const char* key, std::string_view label, size_t max_chars);
  std::string choice(const char* key, std::string_view label, std::initializer_list<const char*> values);
  std::optional<InputReader> object(const char* key, std::string_view label);  // absent or null: none
  // The items of a list (each an object); an absent list is empty, an empty required one a problem.
  std::vector<InputReader> items(const char* key, std::string_view label, bool required, size_t max_count);

 private:
  const json* value(const char* key, std::string_view label, bool required) const;
  double number(const char* key, std::string_view label) const;

  const json& obj_;
  std::string path_;
};

}  // namespace vemo::cloud::main
