/*
 * Maps a command name to a body in one constant table and runs it. `dispatch_command` finds the
 * entry, wraps the JSON in a `CommandArgs` and calls the body, which reads its arguments, stops
 * with `refused` if one could not be read, and otherwise passes the work's `Result` to `reply` or
 * `reply_written`. Unreadable arguments thus end as `bad_argument`, while an error from the work
 * itself ends as `failed`. The bodies hold no state of their own; the platform and the
 * registration scope reach them through `Context`.
 */
#include "bridge/dispatcher.h"

#include <array>
#include <utility>

#include "bridge/command_args.h"
#include "bridge/create_cases.h"
#include "bridge/file_commands.h"
#include "bridge/name_checks.h"
#include "bridge/path_policy.h"
#include "lib/json_text.h"
#include "lib/records.h"
#include "scanner/scanner.h"
#include "store/registry.h"

namespace vemo {
namespace {

// Call only after `in` has tested false: `failure()` dereferences an optional that is empty until
// a read fails.
CommandReply refused(const CommandArgs& in) { return {ReplyKind::bad_argument, in.failure()}; }

// The reply's text. Registrations and plain texts (a file's Base64 can be 140 MB) are written
// directly; the other records through their JSON tree.
std::string written(const CreateCasesResult& result) { return to_json_text(result); }
std::string written(const std::string& text) {
  std::string out;
  // Room for the quotes and for an envelope a caller may wrap around it without copying it again.
  out.reserve(text.size() + 16);
  append_json_string(out, text);
  return out;
}
// Overload resolution prefers the two plain functions above on an exact match, so this template
// takes only the remaining types. `ordered_json` keeps fields in the order they were inserted.
template <class T>
std::string written(const T& value) {
  return to_json_text(nlohmann::ordered_json(value));
}

template <class T>
CommandReply reply(Result<T>&& r) {
  if (!r) return {ReplyKind::failed, r.error()};
  return {ReplyKind::ok, written(r.value())};
}

// A reply the body wrote as JSON text itself.
CommandReply reply_written(Result<std::string>&& r) {
  // Success passes the text on unquoted; going through `reply` would encode the whole JSON
  // document again as one string.
  if (!r) return {ReplyKind::failed, r.error()};
  return {ReplyKind::ok, std::move(r).value()};
}

// Commands without a result answer null.
CommandReply reply(Result<void>&& r) {
  if (!r) return {ReplyKind::failed, r.error()};
  return {ReplyKind::ok, "null"};
}

// A name or stage left out keeps the stored one and needs no check.
Result<void> check_optional_name(std::string_view label, const std::optional<std::string>& text) {
  return text ? check_name_text(label, *text) : Result<void>{};
}

// The file commands reach only what the path policy allows.
PathCheck policy(const Platform& app) {
  // Captures `app` by reference, so the returned check must not outlive the platform object.
  return [&app](std::string_view path) { return authorize_case_path(app, path); };
}

// What a command body may use besides its arguments.
struct Context {
  // Both are references, valid for the one dispatch that builds the context.
  const Platform& app;
  const RegistrationScope& scope;
};

using Body = CommandReply (*)(CommandArgs&, const Context&);

// The bodies are lambdas without captures, which convert to plain function pointers and let the
// table be `constexpr`. Anything a body needs must therefore come through its parameters.
struct Command {
  std::string_view name;
  Body run;
};

// Arguments are read in the order listed; `app` never comes from the JSON.
constexpr std::array kCommands{
    Command{"scan_case_root",
            [](CommandArgs& in, const Context&) {
              auto root_path = in.text("rootPath");
              if (!in) return refused(in);
              return reply(scanner::scan_case_root(root_path));
            }},
    Command{"list_case_files",
            [](CommandArgs& in, const Context&) {
              auto source_path = in.text("sourcePath");
              if (!in) return refused(in);
              return reply(scanner::list_case_files(source_path));
            }},
    Command{"list_local_cases",
            [](CommandArgs&, const Context& c) { return reply_written(load_local_cases_json(c.app)); }},
    Command{"bind_cloud_case_ids",
            [](CommandArgs& in, const Context& c) {
              auto bindings = in.bindings("bindings");
              if (!in) return refused(in);
              return reply(store_cloud_bindings(c.app, bindings));
            }},
    Command{"update_local_case",
            [](CommandArgs& in, const Context& c) {
              auto id = in.text("id");
              auto name = in.optional_text("name");
              auto stage = in.optional_text("stage");
              if (!in) return refused(in);
              // These checks run after every argument was read, so an unusable name answers
              // `failed`, not `bad_argument`. Both come before the update, so a bad stage also
              // keeps a good name from being stored.
              if (auto usable = check_optional_name("案件名称", name); !usable) return reply(std::move(usable));
              if (auto usable = check_optional_name("案件阶段", stage); !usable) return reply(std::move(usable));
              return reply(update_case_record(c.app, id, name, stage));
            }},
    Command{"delete_local_case",
            [](CommandArgs& in, const Context& c) {
              auto id = in.text("id");
              if (!in) return refused(in);
              return reply(remove_local_case(c.app, id));
            }},
    Command{"read_case_file",
            [](CommandArgs& in, const Context& c) {
              auto path = in.text("path");
              if (!in) return refused(in);
              return reply(read_case_file(policy(c.app), path));
            }},
    Command{"save_case_file",
            [](CommandArgs& in, const Context& c) {
              // Absent, null and empty all lead to the Downloads folder; any other text must pass
              // the path policy inside `save_case_file`.
              auto target_dir = in.optional_text("targetDir");
              auto file_name = in.text("fileName");
              auto content = in.text("contentBase64");
              // One test covers all three reads, and it must precede the save: after a failed
              // read, `content` could be empty and would be written as an empty file.
              if (!in) return refused(in);
              return reply(save_case_file(c.app, policy(c.app), target_dir, file_name, content));
            }},
    Command{"open_case_path",
            [](CommandArgs& in, const Context& c) {
              auto path = in.text("path");
              auto reveal = in.boolean("reveal");
              if (!in) return refused(in);
              return reply(open_case_path(c.app, policy(c.app), path, reveal));
            }},
    Command{"create_cases",
            [](CommandArgs& in, const Context& c) {
              auto candidates = in.candidates("candidates");
              if (!in) return refused(in);
              // The only body that uses the scope; the scope narrows which folders may be
              // registered, on top of the checks `create_cases` makes for every caller.
              return reply(create_cases(c.app, candidates, c.scope));
            }},
};

const Command* find_command(std::string_view name) {
  for (const auto& c : kCommands) {
    // The pointer stays valid after the return because the table has static storage.
    if (c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

bool is_command_name(std::string_view name) { return find_command(name) != nullptr; }

std::optional<CommandReply> dispatch_command(std::string_view name, const nlohmann::json& args, const Platform& app,
                                             const RegistrationScope& scope) {
  const Command* command = find_command(name);
  // An unknown name is settled before any argument is looked at, so it never produces an argument
  // error.
  if (command == nullptr) return std::nullopt;
  // `in` keeps a reference to `args` and lives only for this call, so a failure cannot carry over
  // into the next command.
  CommandArgs in(name, args);
  return command->run(in, Context{app, scope});
}

}  // namespace vemo
