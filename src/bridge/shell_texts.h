#pragma once
// The shell's own answers to a request that never reaches a command body. The desktop program and
// the command-line bridge use the same texts.

#include <string>
#include <string_view>

namespace vemo {

// "未知命令：{name}"
std::string unknown_command_text(std::string_view name);
// "命令 {command} 的参数 {key} 无效：{reason}"
std::string bad_argument_text(std::string_view command, std::string_view key, std::string_view reason);

}  // namespace vemo
