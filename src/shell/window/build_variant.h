#pragma once
// The one translation unit in which the shipped program and its test build differ. The shipped program
// links variant_release.cpp; the test build (never shipped) links variant_e2e.cpp, which lets
// WebKitWebDriver drive the window, answers the folder dialog from a value the test gives, records
// opener and open-path requests instead of launching anything, and offers mock capture devices.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/assets/app_config.h"
#include "lib/platform.h"
#include "lib/result.h"

namespace vemo::shell::variant {

// Called once with the command line before anything else.
void configure(int argc, char** argv);

// Changes the built configuration before the window exists (the test build points the cloud origins
// and the update manifest at local fixtures).
void adjust_context(AppContext& context);

// A script added to the page at document start, beside the shell's own; empty in the shipped program.
std::string page_script(const AppContext& context);

// True when the web view must be created as controlled by automation.
bool automation();

// Settings and context hooks, called before the page loads.
void prepare_settings(WebKitSettings* settings);
void prepare_context(WebKitWebContext* context, WebKitWebView* view);

// An answer that replaces the native folder dialog: nullopt shows the dialog; a value answers it
// (an empty text as cancelled).
std::optional<std::string> scripted_dialog_answer();

// Hands the URL to the system's default handler.
Result<void> open_url(const std::string& url);

// The platform the bridge commands run against.
const Platform& platform();

}  // namespace vemo::shell::variant
