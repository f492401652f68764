#pragma once
// Names that a page sends for a file or a registration. A control character (a line break, NUL, ESC)
// would corrupt a listing or a path, and a name longer than the file system's 255 bytes cannot be a
// file's name, so neither is ever stored or written.

#include <cstddef>
#include <string_view>

#include "lib/result.h"

namespace vemo {

inline constexpr std::size_t kNameMaxBytes = 255;

// Nothing when the text can serve as a name; otherwise "{label}不能包含换行等控制字符" or
// "{label}过长：最多 255 字节（约 85 个汉字）".
Result<void> check_name_text(std::string_view label, std::string_view text);

}  // namespace vemo
