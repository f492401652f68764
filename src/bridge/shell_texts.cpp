#include "bridge/shell_texts.h"

namespace vemo {

std::string unknown_command_text(std::string_view name) { return "未知命令：" + std::string(name); }

std::string bad_argument_text(std::string_view command, std::string_view key, std::string_view reason) {
  return "命令 " + std::string(command) + " 的参数 " + std::string(key) + " 无效：" + std::string(reason);
}

}  // namespace vemo
