// build/vemo-bridge COMMAND: runs one bridge command as the window would, with the arguments as a
// JSON object on stdin. Exit 0 with the reply, 1 with a body's message (as a JSON string), 2 with the
// shell's own text on stderr.

#include <iostream>
#include <iterator>
#include <string>

#include "bridge/dispatcher.h"
#include "bridge/shell_texts.h"
#include "lib/records.h"
#include "shell/platform_linux.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << vemo::unknown_command_text("") << "\n用法：vemo-bridge 命令名 < 参数.json\n";
    return 2;
  }
  const std::string name = argv[1];
  const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  const auto args = nlohmann::json::parse(input, nullptr, false);
  if (!vemo::is_command_name(name)) {
    std::cerr << vemo::unknown_command_text(name) << "\n";
    return 2;
  }
  if (args.is_discarded() || !args.is_object()) {
    std::cerr << vemo::bad_argument_text(name, "（标准输入）", "应为一个 JSON 对象") << "\n";
    return 2;
  }
  const vemo::LinuxPlatform app;
  // No page reaches the command line, so it registers any folder that passes the registration checks.
  const auto reply = vemo::dispatch_command(name, args, app, vemo::RegistrationScope::any_folder());
  if (!reply) {
    std::cerr << vemo::unknown_command_text(name) << "\n";
    return 2;
  }
  switch (reply->kind) {
    case vemo::ReplyKind::ok:
      std::cout << reply->text << "\n";
      return 0;
    case vemo::ReplyKind::failed:
      std::cout << vemo::to_json_text(nlohmann::ordered_json(reply->text)) << "\n";
      return 1;
    case vemo::ReplyKind::bad_argument:
      std::cerr << reply->text << "\n";
      return 2;
  }
  return 2;
}
