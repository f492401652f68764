#include "script_bridge.h"

#include <algorithm>
#include <array>

#include "app_config.h"
#include "command_args.h"
#include "dispatcher.h"
#include "shell_texts.h"
#include "vemo_deploy.h"

namespace vemo::shell {
namespace {

using nlohmann::json;

// The allow-list of facility operations. Names with a dot belong to a facility; every other name is a
// bridge command for the dispatcher.
enum class Operation {
  dialog_open,
  opener_open_url,
  window_start_dragging,
  window_toggle_maximize,
  app_version,
  lent,  // answered by the facility of the name's group
};

struct AllowedOperation {
  std::string_view name;
  Operation operation;
};

constexpr std::array kAllowList = {
    AllowedOperation{"dialog.open", Operation::dialog_open},
    AllowedOperation{"opener.open_url", Operation::opener_open_url},
    AllowedOperation{"window.start_dragging", Operation::window_start_dragging},
    AllowedOperation{"window.toggle_maximize", Operation::window_toggle_maximize},
    AllowedOperation{"app.version", Operation::app_version},
    AllowedOperation{"http.fetch", Operation::lent},
    AllowedOperation{"http.send", Operation::lent},
    AllowedOperation{"http.read_body", Operation::lent},
    AllowedOperation{"http.cancel", Operation::lent},
    AllowedOperation{"http.cancel_body", Operation::lent},
    AllowedOperation{"ws.connect", Operation::lent},
    AllowedOperation{"ws.send", Operation::lent},
    AllowedOperation{"ws.close", Operation::lent},
    AllowedOperation{"updater.check", Operation::lent},
    AllowedOperation{"updater.download_and_install", Operation::lent},
    AllowedOperation{"process.restart", Operation::lent},
};

const AllowedOperation* find_operation(std::string_view name) {
  for (const auto& allowed : kAllowList) {
    if (allowed.name == name) return &allowed;
  }
  return nullptr;
}

}  // namespace

std::string not_allowed_text(std::string_view name) { return "操作不被允许：" + std::string(name); }

std::string reply_envelope(const Reply& reply) {
  if (reply.envelope) return *reply.envelope;
  // File contents come back as Base64: text that needs no escaping, written without the
  // serialiser's per-character work.
  if (reply.ok && reply.value.is_string()) {
    const auto& text = reply.value.get_ref<const std::string&>();
    const bool plain = std::all_of(text.begin(), text.end(), [](unsigned char c) {
      return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
      std::string out;
      out.reserve(text.size() + 10);
      out.append("{\"ok\":\"").append(text).append("\"}");
      return out;
    }
  }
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

Reply run_bridge_command(std::string_view name, const json& args, const Platform& platform) {
  const auto reply = dispatch_command(name, args, platform);
  if (!reply) return Reply::failure(unknown_command_text(name));
  if (reply->kind == ReplyKind::ok) return Reply::success(reply->value);
  return Reply::failure(reply->value.is_string() ? reply->value.get<std::string>() : reply->value.dump());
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

  const AllowedOperation* allowed = find_operation(name);
  if (!allowed) {
    reply(Reply::failure(not_allowed_text(name)));
    return;
  }
  switch (allowed->operation) {
    case Operation::dialog_open: {
      CommandArgs read(name, args);
      const std::optional<std::string> title = read.optional_text("title");
      const bool directory = read.boolean("directory");
      const bool multiple = read.boolean("multiple");
      if (!read) return reply(Reply::failure(read.failure()));
      facilities.open_dialog(DialogOptions{title.value_or(""), directory, multiple}, std::move(reply));
      return;
    }
    case Operation::opener_open_url: {
      CommandArgs read(name, args);
      const std::string url = read.text("url");
      if (!read) return reply(Reply::failure(read.failure()));
      if (!opener_url_allowed(url)) return reply(Reply::failure("不允许打开该地址：" + url));
      auto opened = facilities.open_url(url);
      if (!opened) return reply(Reply::failure(opened.error()));
      return reply(Reply::success(nullptr));
    }
    case Operation::window_start_dragging:
      facilities.start_dragging();
      return reply(Reply::success(nullptr));
    case Operation::window_toggle_maximize:
      facilities.toggle_maximize();
      return reply(Reply::success(nullptr));
    case Operation::app_version:
      return reply(Reply::success(deploy::VEMO_VERSION));
    case Operation::lent: {
      const std::size_t dot = name.find('.');
      LentFacility* facility = facilities.lent_facility(std::string_view(name).substr(0, dot));
      if (!facility) return reply(Reply::failure("此版本尚未提供该操作：" + name));
      facility->handle(std::string_view(name).substr(dot + 1), args, std::move(reply));
      return;
    }
  }
}

}  // namespace vemo::shell
