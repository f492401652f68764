// The test build. Everything here is driven by the window tests through the environment:
//   VEMO_E2E_DIALOG_ANSWER_FILE  the folder dialog answers this file's text (missing or empty: cancelled)
//   VEMO_E2E_RECORD_FILE         opener and open-path requests are appended here as JSON lines
//   VEMO_E2E_OPENER_FAILURE_FILE the opener fails with this file's text, as on a system without a browser
//                                (missing or empty: it succeeds)
//   VEMO_E2E_API_ORIGIN          the cloud API origin (HTTP scope, speech socket, the page's cloud client)
//                                instead of the deployment's
//   VEMO_E2E_OBJECT_STORE_ORIGIN the object store origin (HTTP scope, update manifest) likewise
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "shell/window/build_variant.h"
#include "shell/platform_linux.h"

namespace vemo::shell::variant {
namespace {

bool g_automation = false;
std::mutex g_record_mutex;

void record(const nlohmann::json& line) {
  const char* file = std::getenv("VEMO_E2E_RECORD_FILE");
  if (!file || !*file) return;
  std::lock_guard lock(g_record_mutex);
  std::ofstream out(file, std::ios::app);
  out << line.dump() << "\n";
}

// The text of the file the variable names, without its line end; empty when there is none.
std::string text_of_file_named_by(const char* variable) {
  const char* file = std::getenv(variable);
  if (!file || !*file) return {};
  std::ifstream in(file, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

class RecordingPlatform : public Platform {
 public:
  Result<std::filesystem::path> app_data_dir() const override { return real_.app_data_dir(); }
  std::filesystem::path home_dir() const override { return real_.home_dir(); }
  std::filesystem::path downloads_dir() const override { return real_.downloads_dir(); }
  Result<void> open_path(const std::filesystem::path& path) const override {
    record({{"kind", "open_case_path"}, {"path", path.string()}, {"reveal", false}});
    return {};
  }
  Result<void> reveal_path(const std::filesystem::path& path) const override {
    record({{"kind", "open_case_path"}, {"path", path.string()}, {"reveal", true}});
    return {};
  }

 private:
  LinuxPlatform real_;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), view);
}

}  // namespace

void configure(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) g_automation = true;
  }
}

void adjust_context(AppContext& context) {
  // The policy keeps the deployment origins: the page reaches the test servers only through the facilities.
  auto replace = [](const char* variable, Origin& origin) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return;
    auto parsed = parse_origin(value);
    if (parsed) origin = *parsed;
  };
  replace("VEMO_E2E_API_ORIGIN", context.api_origin);
  replace("VEMO_E2E_OBJECT_STORE_ORIGIN", context.object_store_origin);
  context.updater_endpoint = update_manifest_url(context.object_store_origin);
}

// The page's cloud client follows the facilities' API origin. Only the test bundle reads this value, so
// the shipped bundle keeps the deployment's address whatever a page is given.
std::string page_script(const AppContext& context) {
  return "Object.defineProperty(window, '__VEMO_E2E_API_ORIGIN__', { value: " +
         nlohmann::json(context.api_origin.text).dump() + " });";
}

bool automation() { return g_automation; }

void prepare_settings(WebKitSettings* settings) { webkit_settings_set_enable_mock_capture_devices(settings, TRUE); }

void prepare_context(WebKitWebContext* context, WebKitWebView* view) {
  if (!g_automation) return;
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
}

std::optional<std::string> scripted_dialog_answer() { return text_of_file_named_by("VEMO_E2E_DIALOG_ANSWER_FILE"); }

Result<void> open_url(const std::string& url) {
  record({{"kind", "open_url"}, {"url", url}});
  std::string failure = text_of_file_named_by("VEMO_E2E_OPENER_FAILURE_FILE");
  if (!failure.empty()) return fail(std::move(failure));
  return {};
}

const Platform& platform() {
  static const RecordingPlatform instance;
  return instance;
}

}  // namespace vemo::shell::variant
