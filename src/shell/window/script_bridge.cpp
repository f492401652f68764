#include "shell/window/script_bridge.h"

#include <algorithm>
#include <array>
#include <optional>

#include "bridge/command_args.h"
#include "bridge/dispatcher.h"
#include "bridge/shell_texts.h"
#include "shell/assets/app_config.h"
#include "shell/net/http_facility.h"
#include "shell/net/ws_facility.h"
#include "shell/updater/updater_facility.h"
#include "shell/window/process_facility.h"
#include "vemo_deploy.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

using ReplyFn = std::function<void(Reply)>;

void open_dialog(const std::string& name, const json& args, Facilities& facilities, ReplyFn reply) {
  CommandArgs read(name, args);
  const std::optional<std::string> title = read.optional_text("title");
  const bool directory = read.boolean("directory");
  const bool multiple = read.boolean("multiple");
  if (!read) return reply(Reply::failure(read.failure()));
  if (!directory) return facilities.open_dialog(DialogOptions{title.value_or(""), directory, multiple}, std::move(reply));
  // The folders the user picks here are the only new ones a page may register.
  facilities.open_dialog(DialogOptions{title.value_or(""), directory, multiple},
                         [grants = facilities.folder_grants(), reply = std::move(reply)](Reply answer) {
                           if (answer.ok) {
                             if (answer.value.is_string()) grants->grant(answer.value.get<std::string>());
                             if (answer.value.is_array()) {
                               for (const auto& path : answer.value) {
                                 if (path.is_string()) grants->grant(path.get<std::string>());
                               }
                             }
                           }
                           reply(std::move(answer));
                         });
}

void open_url(const std::string& name, const json& args, Facilities& facilities, ReplyFn reply) {
  CommandArgs read(name, args);
  const std::string url = read.text("url");
  if (!read) return reply(Reply::failure(read.failure()));
  if (!opener_url_allowed(url)) return reply(Reply::failure("不允许打开该地址：" + url));
  auto opened = facilities.open_url(url);
  if (!opened) return reply(Reply::failure(opened.error()));
  reply(Reply::success(nullptr));
}

void start_dragging(const std::string&, const json&, Facilities& facilities, ReplyFn reply) {
  facilities.start_dragging();
  reply(Reply::success(nullptr));
}

void toggle_maximize(const std::string&, const json&, Facilities& facilities, ReplyFn reply) {
  facilities.toggle_maximize();
  reply(Reply::success(nullptr));
}

void app_version(const std::string&, const json&, Facilities&, ReplyFn reply) {
  reply(Reply::success(deploy::VEMO_VERSION));
}

// The facilities the window answers itself, each operation with its handler.
struct OwnOperation {
  std::string_view group;
  std::string_view operation;
  void (*run)(const std::string& name, const json& args, Facilities& facilities, ReplyFn reply);
};

constexpr std::array kOwnOperations = {
    OwnOperation{"dialog", "open", &open_dialog},
    OwnOperation{"opener", "open_url", &open_url},
    OwnOperation{"window", "start_dragging", &start_dragging},
    OwnOperation{"window", "toggle_maximize", &toggle_maximize},
    OwnOperation{"app", "version", &app_version},
};

// The lent facilities, each by the operation names it declares.
constexpr std::array kLentOperations = {kHttpOperations, kWsOperations, kUpdaterOperations, kProcessOperations};

std::string dotted(std::string_view group, std::string_view operation) {
  return std::string(group) + "." + std::string(operation);
}

const OwnOperation* find_own_operation(std::string_view name) {
  for (const auto& own : kOwnOperations) {
    if (dotted(own.group, own.operation) == name) return &own;
  }
  return nullptr;
}

bool is_allowed(std::string_view name) {
  const auto& allowed = allowed_operations();
  return std::find(allowed.begin(), allowed.end(), name) != allowed.end();
}

}  // namespace

const std::vector<std::string>& allowed_operations() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> all;
    for (const auto& own : kOwnOperations) all.push_back(dotted(own.group, own.operation));
    for (const auto& lent : kLentOperations) {
      for (std::string_view operation : lent.operations) all.push_back(dotted(lent.group, operation));
    }
    return all;
  }();
  return kNames;
}

std::string reply_envelope(const Reply& reply) {
  if (reply.envelope) return *reply.envelope;
  nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
  if (reply.ok) {
    envelope["ok"] = reply.value;
  } else {
    envelope["err"] = reply.error;
  }
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::shared_ptr<const std::string> shared_envelope(const Reply& reply) {
  if (reply.envelope) return reply.envelope;
  return std::make_shared<const std::string>(reply_envelope(reply));
}

Reply run_bridge_command(std::string_view name, const json& args, const Platform& platform, const FolderGrants& grants) {
  auto reply = dispatch_command(name, args, platform, RegistrationScope::granted_by(grants));
  if (!reply) return Reply::failure(unknown_command_text(name));
  if (reply->kind != ReplyKind::ok) return Reply::failure(std::move(reply->text));
  // The command's JSON text goes into the envelope as it is, never parsed and written again.
  std::string envelope = std::move(reply->text);
  envelope.insert(0, "{\"ok\":");
  envelope.push_back('}');
  Reply written = Reply::success(nullptr);
  written.envelope = std::make_shared<const std::string>(std::move(envelope));
  return written;
}

void handle_message(std::string_view message, Facilities& facilities, std::function<void(Reply)> reply) {
  const json request = json::parse(message, nullptr, false);
  if (request.is_discarded() || !request.is_object() || !request.contains("name") || !request["name"].is_string()) {
    reply(Reply::failure("无法读取页面的调用"));
    return;
  }
  const std::string name = request["name"].get<std::string>();
  json args = request.value("args", json::object());
  if (args.is_null()) args = json::object();
  if (!args.is_object()) {
    reply(Reply::failure(bad_argument_text(name, "args", "应为对象")));
    return;
  }

  if (name.find('.') == std::string::npos) {
    facilities.run_command(name, std::move(args), std::move(reply));
    return;
  }

  if (!is_allowed(name)) return reply(Reply::failure(not_allowed_text(name)));
  if (const OwnOperation* own = find_own_operation(name)) return own->run(name, args, facilities, std::move(reply));
  const std::size_t dot = name.find('.');
  LentFacility* facility = facilities.lent_facility(std::string_view(name).substr(0, dot));
  if (!facility) return reply(Reply::failure("此版本尚未提供该操作：" + name));
  facility->handle(std::string_view(name).substr(dot + 1), args, std::move(reply));
}

}  // namespace vemo::shell
