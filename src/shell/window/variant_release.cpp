// The shipped program: no automation, real dialogs, real opener.
#include <gio/gio.h>

#include "shell/window/build_variant.h"
#include "shell/platform_linux.h"

namespace vemo::shell::variant {

void configure(int, char**) {}
void adjust_context(AppContext&) {}
std::string page_script(const AppContext&) { return {}; }
bool automation() { return false; }
void prepare_settings(WebKitSettings*) {}
void prepare_context(WebKitWebContext*, WebKitWebView*) {}
std::optional<std::string> scripted_dialog_answer() { return std::nullopt; }

Result<void> open_url(const std::string& url) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    std::string cause = error ? error->message : "未知错误";
    g_clear_error(&error);
    return fail("打开链接失败：" + cause);
  }
  return {};
}

const Platform& platform() {
  static const LinuxPlatform instance;
  return instance;
}

}  // namespace vemo::shell::variant
