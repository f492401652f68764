#include "shell/window/desktop_app.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

#include "shell/net/http_facility.h"
#include "shell/net/ws_facility.h"
#include "shell/updater/updater_facility.h"
#include "shell/window/build_variant.h"
#include "shell/window/injected_script.h"
#include "shell/window/process_facility.h"
#include "vemo_deploy.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

// Above this size a reply is not pushed through the message channel, which converts and copies it on
// the window's thread, but fetched by the page from its own origin in streamed chunks.
constexpr std::size_t kInlineReplyLimit = 1 << 20;
constexpr char kReplyPath[] = "/__vemo_reply/";

struct ScriptReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ScriptReplyHandle = std::unique_ptr<WebKitScriptMessageReply, ScriptReplyUnref>;

// A page call waiting for its answer: the reply object and the script context its text is made in.
struct PendingAnswer {
  ScriptReplyHandle reply;
  GObjectHandle<JSCContext> js;
};

void finish_with_bytes(WebKitURISchemeRequest* request, BytesHandle bytes, const std::string& media_type,
                       const std::vector<std::pair<std::string, std::string>>& headers) {
  const auto size = static_cast<gint64>(g_bytes_get_size(bytes.get()));
  const auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  const auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), media_type.c_str());
  SoupMessageHeaders* soup_headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_append(soup_headers, name.c_str(), value.c_str());
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Whether the machine has a GPU the web view could render with. Without one (a virtual machine, a
// remote desktop, Xvfb), WebKit's accelerated compositing runs its GL on the software rasteriser
// (llvmpipe), compiling shaders on the CPU: the first frame then takes seconds longer than with
// WebKit's own CPU painting.
bool has_gpu_render_node() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// Bytes that keep their owner (a std::string, a shared reply) alive until WebKit lets go of them.
template <class Owner>
BytesHandle bytes_owning(Owner* owner, const char* data, std::size_t size) {
  return BytesHandle(g_bytes_new_with_free_func(data, size, [](gpointer p) { delete static_cast<Owner*>(p); }, owner));
}

}  // namespace

DesktopApp::DesktopApp(AppContext context, const ProcessInfo& process) : context_(std::move(context)) {
  auto push_to_page = [this](const std::string& channel, const json& payload) { push(channel, payload); };
  lent_.emplace("http", make_http_facility(context_));
  lent_.emplace("ws", make_ws_facility(context_, push_to_page));
  lent_.emplace("updater", make_updater_facility(context_, process, push_to_page));
  lent_.emplace("process", make_process_facility(process, [] { gtk_main_quit(); }));

  // Web storage (the session, preferences) lives beside the registry in the application-data folder.
  const CharsHandle data_dir(g_build_filename(g_get_user_data_dir(), deploy::VEMO_APP_ID, "webkit", nullptr));
  const CharsHandle cache_dir(g_build_filename(g_get_user_cache_dir(), deploy::VEMO_APP_ID, "webkit", nullptr));
  const auto data_manager = adopt(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER,
                                                                           "base-data-directory", data_dir.get(),
                                                                           "base-cache-directory", cache_dir.get(), nullptr)));
  web_context_ = adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));

  webkit_web_context_register_uri_scheme(web_context_.get(), kAppScheme, &DesktopApp::on_scheme_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);

  content_manager_ = adopt(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(), "vemo", nullptr);
  g_signal_connect(content_manager_.get(), "script-message-with-reply-received::vemo",
                   G_CALLBACK(&DesktopApp::on_script_message), this);
  const auto add_page_script = [this](const char* source) {
    const gchar* allow_list[] = {"vemo://app/*", nullptr};
    const std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr),
        &webkit_user_script_unref);
    webkit_user_content_manager_add_script(content_manager_.get(), script.get());
  };
  add_page_script(kInjectedScript);
  if (const std::string extra = variant::page_script(context_); !extra.empty()) add_page_script(extra.c_str());

  const auto settings = adopt(webkit_settings_new());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_media_stream(settings.get(), TRUE);
  // Under automation the test build keeps compositing: WebKitGTK 2.50's WebDriver screenshot never
  // answers when the view paints without it.
  if (!has_gpu_render_node() && !variant::automation()) {
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  variant::prepare_settings(settings.get());

  // A floating widget: the handle sinks it and keeps it beyond the window.
  view_ = GObjectHandle<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref_sink(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(), "user-content-manager",
                   content_manager_.get(), "settings", settings.get(), "is-controlled-by-automation",
                   variant::automation() ? TRUE : FALSE, nullptr))));
  variant::prepare_context(web_context_.get(), view_.get());

  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(&DesktopApp::on_decide_policy), this);
  g_signal_connect(view_.get(), "create", G_CALLBACK(&DesktopApp::on_create), this);
  g_signal_connect(view_.get(), "permission-request", G_CALLBACK(&DesktopApp::on_permission_request), this);
  g_signal_connect(view_.get(), "button-press-event", G_CALLBACK(&DesktopApp::on_button_press), this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(&DesktopApp::on_load_changed), this);
  // The web process starts and fetches the page while the window is still being built.
  webkit_web_view_load_uri(view_.get(), kStartPage);
}

void DesktopApp::show() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window_, kWindowLabel);
  gtk_window_set_title(GTK_WINDOW(window_), context_.product_name.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), kWindowWidth, kWindowHeight);
  GdkGeometry hints{};
  hints.min_width = kWindowMinWidth;
  hints.min_height = kWindowMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_.get()));
  g_signal_connect(window_, "destroy", G_CALLBACK(&DesktopApp::on_destroy), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(&DesktopApp::on_first_map), this);
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

void DesktopApp::on_destroy(GtkWidget*, gpointer) { gtk_main_quit(); }

// GTK centres the window without its frame, which the window manager adds only when mapping it:
// once the frame is known, centre the whole of it in the monitor's work area.
gboolean DesktopApp::on_first_map(GtkWidget* widget, GdkEvent*, gpointer data) {
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&DesktopApp::on_first_map), data);
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window || gtk_window_is_maximized(GTK_WINDOW(widget))) return FALSE;
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(window), window);
  if (!monitor) return FALSE;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  gtk_window_move(GTK_WINDOW(widget), area.x + std::max(0, (area.width - frame.width) / 2),
                  area.y + std::max(0, (area.height - frame.height) / 2));
  return FALSE;
}

bool DesktopApp::page_is_ours() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri && is_app_url(uri);
}

void DesktopApp::on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<DesktopApp*>(data);
  Result<ServedAsset> served = fail("asset not found");
  if (const UriHandle uri{g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr)}) {
    const char* host = g_uri_get_host(uri.get());
    const char* path = g_uri_get_path(uri.get());
    if (host && g_ascii_strcasecmp(host, "app") == 0) {
      if (self->serve_pending_reply(request, path)) return;
      served = serve_asset(*self->context_.assets, path, self->context_.content_security_policy);
    }
  }
  if (!served) {
    const ErrorHandle error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  auto* body = new std::string(std::move(served->body));
  finish_with_bytes(request, bytes_owning(body, body->data(), body->size()), served->media_type, served->headers);
}

bool DesktopApp::serve_pending_reply(WebKitURISchemeRequest* request, const char* path) {
  if (!path || !g_str_has_prefix(path, kReplyPath)) return false;
  const auto it = pending_replies_.find(path + std::strlen(kReplyPath));
  if (it == pending_replies_.end()) return false;
  // One fetch per reply: the token is spent here.
  auto* keep = new std::shared_ptr<const std::string>(std::move(it->second));
  pending_replies_.erase(it);
  finish_with_bytes(request, bytes_owning(keep, (*keep)->data(), (*keep)->size()), "application/json",
                    {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}});
  return true;
}

void DesktopApp::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED) return;
  auto* self = static_cast<DesktopApp*>(data);
  self->pending_replies_.clear();
  for (const auto& [group, facility] : self->lent_) facility->page_unloaded();
}

gboolean DesktopApp::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                       gpointer data) {
  auto* self = static_cast<DesktopApp*>(data);
  auto pending = std::make_shared<PendingAnswer>(
      PendingAnswer{ScriptReplyHandle(webkit_script_message_reply_ref(reply)), share(jsc_value_get_context(value))});
  auto answer = [self, pending](Reply result) {
    std::shared_ptr<const std::string> envelope = shared_envelope(result);
    if (envelope->size() > kInlineReplyLimit) {
      const CharsHandle token(g_uuid_string_random());
      self->pending_replies_[token.get()] = std::move(envelope);
      envelope = std::make_shared<const std::string>(
          json{{"fetch", std::string(kAppOrigin) + kReplyPath + token.get()}}.dump());
    }
    const auto text = adopt(jsc_value_new_string(pending->js.get(), envelope->c_str()));
    webkit_script_message_reply_return_value(pending->reply.get(), text.get());
  };

  if (!self->page_is_ours()) {
    answer(Reply::failure("只接受来自 " + std::string(kAppOrigin) + " 的调用"));
    return TRUE;
  }
  if (!jsc_value_is_string(value)) {
    answer(Reply::failure("无法读取页面的调用"));
    return TRUE;
  }
  const CharsHandle text(jsc_value_to_string(value));
  handle_message(text.get(), *self, std::move(answer));
  return TRUE;
}

gboolean DesktopApp::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                      gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // The window never leaves its origin: outside links go to the opener from the page's script;
      // anything else (another scheme, a dropped file) goes nowhere.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri && is_app_url(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

GtkWidget* DesktopApp::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

gboolean DesktopApp::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  auto* self = static_cast<DesktopApp*>(data);
  // The microphone for dictation and recordings; nothing else.
  const bool microphone = WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
                          webkit_user_media_permission_is_for_audio_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) &&
                          !webkit_user_media_permission_is_for_video_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
  const bool device_list = WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request);
  if ((microphone || device_list) && self->page_is_ours()) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

gboolean DesktopApp::on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<DesktopApp*>(data);
  if (event->type == GDK_BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
    self->press_button_ = event->button;
    self->press_x_ = event->x_root;
    self->press_y_ = event->y_root;
    self->press_time_ = event->time;
  }
  return FALSE;
}

LentFacility* DesktopApp::lent_facility(std::string_view group) {
  const auto it = lent_.find(group);
  return it == lent_.end() ? nullptr : it->second.get();
}

void DesktopApp::push(const std::string& channel, const json& payload) {
  const std::string script = "window.__VEMO_SHELL__&&window.__VEMO_SHELL__.__deliver(" + json(channel).dump() + "," +
                             payload.dump(-1, ' ', false, json::error_handler_t::replace) + ")";
  webkit_web_view_evaluate_javascript(view_.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

void DesktopApp::open_dialog(const DialogOptions& options, std::function<void(Reply)> done) {
  auto answer_paths = [multiple = options.multiple](std::vector<std::string> paths) {
    if (paths.empty()) return Reply::success(nullptr);
    if (multiple) return Reply::success(nlohmann::ordered_json(paths));
    return Reply::success(paths.front());
  };
  if (auto scripted = variant::scripted_dialog_answer()) {
    std::vector<std::string> paths;
    if (!scripted->empty()) paths.push_back(*scripted);
    done(answer_paths(std::move(paths)));
    return;
  }

  const char* title = options.title.empty() ? (options.directory ? "选择文件夹" : "选择文件") : options.title.c_str();
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title, GTK_WINDOW(window_),
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), options.multiple);

  struct Pending {
    std::function<void(Reply)> done;
    std::function<Reply(std::vector<std::string>)> answer;
  };
  auto* pending = new Pending{std::move(done), answer_paths};
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkNativeDialog* native, gint response, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        std::vector<std::string> paths;
        if (response == GTK_RESPONSE_ACCEPT) {
          GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
          for (GSList* item = files; item; item = item->next) {
            paths.emplace_back(static_cast<char*>(item->data));
            g_free(item->data);
          }
          g_slist_free(files);
        }
        // The dialog's own reference is dropped last: that also frees `pending`.
        const auto dialog = adopt(native);
        auto done = std::move(pending->done);
        done(pending->answer(std::move(paths)));
      }),
      pending, [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); }, GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

Result<void> DesktopApp::open_url(const std::string& url) { return variant::open_url(url); }

void DesktopApp::start_dragging() {
  if (!window_) return;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(window_)));
  // The page asks after its press has been handled. When the button is up by then (a click, or the first
  // click of a double click), a move would start anyway and the window manager would take the next press
  // away from the page, so a double click could never reach it.
  GdkModifierType buttons{};
  gdk_device_get_state(pointer, gtk_widget_get_window(window_), nullptr, &buttons);
  if ((buttons & GDK_BUTTON1_MASK) == 0) return;
  gint x = static_cast<gint>(press_x_);
  gint y = static_cast<gint>(press_y_);
  guint32 time = press_time_;
  if (press_button_ == 0) {
    gdk_device_get_position(pointer, nullptr, &x, &y);
    time = GDK_CURRENT_TIME;
  }
  gtk_window_begin_move_drag(GTK_WINDOW(window_), GDK_BUTTON_PRIMARY, x, y, time);
}

void DesktopApp::toggle_maximize() {
  if (!window_) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window_))) {
    gtk_window_unmaximize(GTK_WINDOW(window_));
  } else {
    gtk_window_maximize(GTK_WINDOW(window_));
  }
}

void DesktopApp::run_command(std::string name, json args, std::function<void(Reply)> done) {
  commands_.run(
      [name = std::move(name), args = std::move(args), grants = folder_grants()] {
        Reply reply;
        try {
          reply = run_bridge_command(name, args, variant::platform(), *grants);
        } catch (const std::exception& e) {
          reply = Reply::failure(std::string("命令执行失败：") + e.what());
        }
        // Written here, not on the window's thread: a file's Base64 can be 140 MB.
        reply.envelope = shared_envelope(reply);
        reply.value = nullptr;
        return reply;
      },
      std::move(done));
}

}  // namespace vemo::shell
