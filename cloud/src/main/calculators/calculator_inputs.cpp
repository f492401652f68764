/*
 * Reads typed values out of a JSON object and stops at the first one that does not fit. The typed
 * readers go through one lookup that treats null as absent, and failures leave through one method
 * that throws an error carrying the full path. Decimals become scaled integers, so later
 * arithmetic can be exact. Readers for nested objects and list items refer to the same JSON with a
 * longer path, so that JSON must outlive them.
 */
#include "main/calculators/calculator_inputs.h"

#include <cmath>

#include "core/errors.h"
#include "core/util.h"
#include "lib/text/utf8.h"

namespace vemo::cloud::main {

namespace {
const double kMaxYuan = 1e12;

std::string quoted(std::string_view label) { return "「" + std::string(label) + "」"; }

// Whether `scaled` (a decimal times 10^places) is a whole number, allowing for the binary error of large values.
bool whole(double scaled) { return std::fabs(scaled - std::round(scaled)) <= std::fabs(scaled) * 1e-15 + 1e-9; }
}  // namespace

// Does not return, which is why callers dereference right after a failed test without an else. The
// path and message appear both on the error and in its details.
void InputReader::fail(std::string_view key, const std::string& message) const {
  std::string field = path(key);
  ApiError e = errors::of(400, "VALIDATION_FAILED", message, field);
  e.details = json::array({{{"field", field}, {"message", message}}});
  throw e;
}

// Gives a pointer into the JSON, not a copy. With `required` set the result is never null, since a
// missing value throws first.
const json* InputReader::value(const char* key, std::string_view label, bool required) const {
  auto it = obj_.find(key);
  if (it == obj_.end() || it->is_null()) {
    if (required) fail(key, "请填写" + quoted(label));
    return nullptr;
  }
  return &*it;
}

double InputReader::number(const char* key, std::string_view label) const {
  const json* v = value(key, label, true);
  if (!v->is_number()) fail(key, quoted(label) + "需填写数字");
  double x = v->get<double>();
  if (!std::isfinite(x)) fail(key, quoted(label) + "需填写数字");
  return x;
}

int64_t InputReader::money(const char* key, std::string_view label) {
  double yuan = number(key, label);
  if (yuan <= 0) fail(key, quoted(label) + "须大于 0");
  // Tested before scaling: the largest amount becomes 10^14 fen, which fits an int64 and is still
  // exact in a double.
  if (yuan > kMaxYuan) fail(key, quoted(label) + "超过 1 万亿元，请核对金额");
  // The tolerance and the rounding absorb binary error: 0.29 * 100 comes out just below 29, passes
  // as whole and rounds to 29, where truncation would give 28. 0.295 gives about 29.5 and is
  // refused.
  if (!whole(yuan * 100)) fail(key, quoted(label) + "最多保留两位小数");
  return static_cast<int64_t>(std::llround(yuan * 100));
}

std::optional<int64_t> InputReader::optional_money(const char* key, std::string_view label) {
  // Only an absent or null amount gives none; a 0 goes on to `money` and fails there.
  if (!value(key, label, false)) return std::nullopt;
  return money(key, label);
}

int64_t InputReader::day(const char* key, std::string_view label) {
  const json* v = value(key, label, true);
  std::optional<int64_t> d = v->is_string() ? day_number(v->get_ref<const std::string&>()) : std::nullopt;
  if (!d) fail(key, quoted(label) + "不是有效日期（YYYY-MM-DD）");
  return *d;
}

int64_t InputReader::integer(const char* key, std::string_view label, int64_t min, int64_t max) {
  double x = number(key, label);
  // The test is on the value, not the JSON type, so 3.0 is accepted as 3 and 3.5 is refused.
  if (x != std::floor(x)) fail(key, quoted(label) + "需填写整数");
  // The range is tested on the double, because casting one that does not fit an int64 is
  // undefined.
  if (x < static_cast<double>(min) || x > static_cast<double>(max)) {
    fail(key, quoted(label) + "应在 " + std::to_string(min) + " 到 " + std::to_string(max) + " 之间");
  }
  return static_cast<int64_t>(x);
}

int64_t InputReader::rate(const char* key, std::string_view label) {
  double percent = number(key, label);
  if (percent <= 0) fail(key, quoted(label) + "须大于 0");
  if (percent > 1000) fail(key, quoted(label) + "不能超过 1000%");
  if (!whole(percent * 10000)) fail(key, quoted(label) + "最多保留四位小数");
  // The result is the percentage times 10^8, or the plain fraction times 10^10: 4.35 per cent
  // becomes 43500 and then 435000000. The upper limit of 1000 gives 10^11.
  return std::llround(percent * 10000) * 10000;
}

int64_t InputReader::multiple(const char* key, std::string_view label) {
  double x = number(key, label);
  if (x <= 0) fail(key, quoted(label) + "须大于 0");
  if (x > 100) fail(key, quoted(label) + "不能超过 100");
  if (!whole(x * 10000)) fail(key, quoted(label) + "最多保留四位小数");
  // 1.5 becomes 15000.
  return std::llround(x * 10000);
}

bool InputReader::flag(const char* key, std::string_view label, bool fallback) {
  const json* v = value(key, label, false);
  if (!v) return fallback;
  // Only a JSON boolean will do; 1 or "true" fails instead of giving the fallback.
  if (!v->is_boolean()) fail(key, quoted(label) + "须为是或否");
  return v->get<bool>();
}

std::optional<std::string> InputReader::line(const char* key, std::string_view label, size_t max_chars) {
  const json* v = value(key, label, false);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(key, quoted(label) + "需填写文字");
  // Trimmed first, so outer blanks do not count towards the limit and a text of blanks ends up as
  // none.
  std::string text = trim(v->get_ref<const std::string&>());
  if (utf8_char_count(text) > max_chars) fail(key, quoted(label) + "不能超过 " + std::to_string(max_chars) + " 个字");
  // Must be unsigned: where char is signed, the bytes of a Chinese character are negative and
  // would pass for control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) fail(key, quoted(label) + "含有控制字符");
  }
  if (text.empty()) return std::nullopt;
  return text;
}

std::string InputReader::choice(const char* key, std::string_view label, std::initializer_list<const char*> values) {
  const json* v = value(key, label, true);
  // A value that is not a string falls through to the same message as one not on the list.
  if (v->is_string()) {
    for (const char* allowed : values) {
      if (v->get_ref<const std::string&>() == allowed) return allowed;
    }
  }
  fail(key, "请选择" + quoted(label));
}

std::optional<InputReader> InputReader::object(const char* key, std::string_view label) {
  const json* v = value(key, label, false);
  if (!v) return std::nullopt;
  if (!v->is_object()) fail(key, quoted(label) + "的内容无效");
  // The dot ends the prefix, so a key read inside "rate" is reported as "rate.annualRate".
  return InputReader(*v, path(key) + ".");
}

std::vector<InputReader> InputReader::items(const char* key, std::string_view label, bool required, size_t max_count) {
  std::vector<InputReader> out;
  // Asked for as optional even when required, so that a missing list and an empty one get the same
  // message below.
  const json* v = value(key, label, false);
  if (v && !v->is_array()) fail(key, quoted(label) + "的内容无效");
  if (!v || v->empty()) {
    if (required) fail(key, "请至少添加一项" + quoted(label));
    return out;
  }
  if (v->size() > max_count) fail(key, quoted(label) + "最多 " + std::to_string(max_count) + " 项");
  for (size_t i = 0; i < v->size(); ++i) {
    std::string item = std::string(key) + "." + std::to_string(i);
    // The path counts from 0 and the message from 1: a bad first loan is "loans.0" in the field
    // and 第 1 项 in the text.
    if (!(*v)[i].is_object()) fail(item, quoted(label) + "第 " + std::to_string(i + 1) + " 项无效");
    out.emplace_back((*v)[i], path(item) + ".");
  }
  return out;
}

}  // namespace vemo::cloud::main
