#pragma once
// The window and its web view: the vemo:// scheme serving the embedded files, the script bridge, the
// navigation rules and the facilities lent to the page. Lives on the GTK main thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "shell/assets/app_config.h"
#include "shell/glib_handle.h"
#include "shell/lent_facility.h"
#include "shell/window/command_pool.h"
#include "shell/window/script_bridge.h"

namespace vemo::shell {

class DesktopApp final : public Facilities {
 public:
  DesktopApp(AppContext context, const ProcessInfo& process);
  ~DesktopApp() override = default;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Creates the window "main" around the web view, which is already loading the start page.
  void show();

  // Delivers a push to the page's listeners of the channel.
  void push(const std::string& channel, const nlohmann::json& payload);

  // Facilities
  void open_dialog(const DialogOptions& options, std::function<void(Reply)> done) override;
  Result<void> open_url(const std::string& url) override;
  void start_dragging() override;
  void toggle_maximize() override;
  void run_command(std::string name, nlohmann::json args, std::function<void(Reply)> done) override;
  LentFacility* lent_facility(std::string_view group) override;

 private:
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager* manager, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static gboolean on_first_map(GtkWidget* widget, GdkEvent* event, gpointer self);

  bool page_is_ours() const;
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  // Serves a large reply that the page fetches instead of receiving it in a message.
  bool serve_pending_reply(WebKitURISchemeRequest* request, const char* path);

  AppContext context_;
  // The lent facilities by group ("http", "ws", "updater", "process").
  std::map<std::string, std::unique_ptr<LentFacility>, std::less<>> lent_;
  GObjectHandle<WebKitWebContext> web_context_;
  GObjectHandle<WebKitUserContentManager> content_manager_;
  GObjectHandle<WebKitWebView> view_;
  GtkWidget* window_ = nullptr;  // owned by GTK's list of top-level windows
  // Bridge commands run here, a few at a time, off the window's thread.
  CommandPool commands_;
  // Large replies waiting for the page to fetch them once, by one-time token.
  std::unordered_map<std::string, std::shared_ptr<const std::string>> pending_replies_;
  // The last primary press on the page, for moving the window from where the pointer went down.
  guint press_button_ = 0;
  gdouble press_x_ = 0;
  gdouble press_y_ = 0;
  guint32 press_time_ = 0;
};

}  // namespace vemo::shell
