#pragma once
// Reads a command's arguments by exact key and kind. The first argument that cannot be read is
// remembered with the shell's argument-error text; every later read answers an empty value without
// looking, so a command reads its arguments in order and checks once before running its body.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/records.h"

namespace vemo {

class CommandArgs {
 public:
  CommandArgs(std::string_view command, const nlohmann::json& args) : command_(command), args_(args) {}
  // The arguments are read in place, so they must outlive the reader.
  CommandArgs(std::string_view command, const nlohmann::json&& args) = delete;

  // A JSON string, the empty text included.
  std::string text(std::string_view key);
  // Absent or null: none. A JSON string otherwise (the empty text is a value).
  std::optional<std::string> optional_text(std::string_view key);
  // true or false.
  bool boolean(std::string_view key);
  // A whole number above zero (an id the shell handed out earlier); 0 when it cannot be read.
  std::uint64_t positive_integer(std::string_view key);
  // An array of [text, text] pairs, in order (header lists).
  std::vector<std::pair<std::string, std::string>> text_pairs(std::string_view key);
  // Record lists, read strictly.
  std::vector<CaseCandidate> candidates(std::string_view key);
  std::vector<CloudCaseBinding> bindings(std::string_view key);

  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  // The argument-error text of the first argument that could not be read.
  const std::string& failure() const { return *failure_; }

 private:
  const nlohmann::json* find(std::string_view key);
  const nlohmann::json* required(std::string_view key);
  void refuse(std::string_view key, std::string_view reason);

  std::string command_;
  const nlohmann::json& args_;
  std::optional<std::string> failure_;
};

}  // namespace vemo
