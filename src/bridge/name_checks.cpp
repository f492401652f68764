/*
 * Limits names by bytes, not characters: 85 three-byte Chinese characters make 255 bytes and pass,
 * 86 make 258 and fail.
 */
#include "bridge/name_checks.h"

#include <string>

#include "lib/text/utf8.h"

namespace vemo {

Result<void> check_name_text(std::string_view label, std::string_view text) {
  if (has_control_character(text)) return fail(std::string(label) + "不能包含换行等控制字符");
  if (text.size() > kNameMaxBytes) return fail(std::string(label) + "过长：最多 255 字节（约 85 个汉字）");
  return {};
}

}  // namespace vemo
