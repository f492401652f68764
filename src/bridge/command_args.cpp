/*
 * Turns a command's JSON arguments into C++ values. Each public reader gets its value through
 * `required` or `find`, checks the kind, and hands a mismatch to `refuse`. The readers share
 * `failure_`: once it is set, both lookups answer null, so the remaining reads fall through to
 * their empty results. An empty result is therefore ambiguous until the caller has tested the
 * reader.
 */
#include "bridge/command_args.h"

#include "bridge/shell_texts.h"

namespace vemo {

const nlohmann::json* CommandArgs::find(std::string_view key) {
  if (failure_ || !args_.is_object()) return nullptr;
  const auto it = args_.find(key);
  // Points into the caller's JSON, with no copy made.
  return it == args_.end() ? nullptr : &*it;
}

const nlohmann::json* CommandArgs::required(std::string_view key) {
  if (failure_) return nullptr;
  const nlohmann::json* value = find(key);
  if (value == nullptr) refuse(key, "缺少参数 `" + std::string(key) + "`");
  return value;
}

void CommandArgs::refuse(std::string_view key, std::string_view reason) {
  // Keeps the first message: if `id` and `name` are both numbers, only `id` is reported.
  if (!failure_) failure_ = bad_argument_text(command_, key, reason);
}

std::string CommandArgs::text(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (v == nullptr) return {};
  if (!v->is_string()) {
    refuse(key, wrong_json_type(*v, "字符串"));
    return {};
  }
  return v->get<std::string>();
}

std::optional<std::string> CommandArgs::optional_text(std::string_view key) {
  const nlohmann::json* v = find(key);
  if (v == nullptr || v->is_null()) return std::nullopt;
  // A wrong kind is refused, not treated as absent, so a number sent as a name cannot pass for
  // "keep the stored one".
  if (!v->is_string()) {
    refuse(key, wrong_json_type(*v, "字符串或 null"));
    return std::nullopt;
  }
  return v->get<std::string>();
}

bool CommandArgs::boolean(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (v == nullptr) return false;
  if (!v->is_boolean()) {
    refuse(key, wrong_json_type(*v, "布尔值 true 或 false"));
    return false;
  }
  return v->get<bool>();
}

std::uint64_t CommandArgs::positive_integer(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (v == nullptr) return 0;
  // Parsed text keeps a non-negative whole number unsigned; one built in code may be signed.
  const bool positive = v->is_number_unsigned() ? v->get<std::uint64_t>() > 0
                                                : v->is_number_integer() && v->get<std::int64_t>() > 0;
  // 7 passes; 0, -3, 2.0 and "7" are refused, 2.0 because it parses as a floating-point number.
  if (!positive) {
    refuse(key, wrong_json_type(*v, "正整数"));
    return 0;
  }
  return v->get<std::uint64_t>();
}

std::vector<std::pair<std::string, std::string>> CommandArgs::text_pairs(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (v == nullptr) return {};
  if (!v->is_array()) {
    refuse(key, wrong_json_type(*v, "数组"));
    return {};
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) {
    const nlohmann::json& item = (*v)[i];
    // The size test must come before the indexing, which needs both elements to exist.
    if (!item.is_array() || item.size() != 2 || !item[0].is_string() || !item[1].is_string()) {
      refuse(key, "第 " + std::to_string(i + 1) + " 项：" + wrong_json_type(item, "两个字符串组成的数组"));
      // One bad item drops the pairs already collected, so no partial list gets out.
      return {};
    }
    pairs.emplace_back(item[0].get<std::string>(), item[1].get<std::string>());
  }
  return pairs;
}

std::vector<CaseCandidate> CommandArgs::candidates(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (v == nullptr) return {};
  auto list = decode_candidates_arg(*v);
  if (!list) {
    // The decoder's own error becomes the reason, under this key.
    refuse(key, list.error());
    return {};
  }
  return std::move(list).value();
}

std::vector<CloudCaseBinding> CommandArgs::bindings(std::string_view key) {
  const nlohmann::json* v = required(key);
  if (v == nullptr) return {};
  auto list = decode_bindings_arg(*v);
  if (!list) {
    refuse(key, list.error());
    return {};
  }
  return std::move(list).value();
}

}  // namespace vemo
