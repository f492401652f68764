// Feeds arbitrary bytes to the decoders that take the web client's input. Any crash, sanitizer
// report or broken property below is a finding.

#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_args.h"
#include "lib/records.h"
#include "lib/text/base64.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The strict decoder accepts exactly the canonical encodings: whatever it accepts re-encodes to the
// same text and libsodium decodes it to the same bytes. libsodium 1.0.18 also takes some bytes
// above 0x7F as alphabet characters ("g\xCBg\xCB" decodes), which is why we do not rely on it; on
// ASCII input the two must agree.
void fuzz_base64(std::string_view text) {
  const auto ours = vemo::decode_base64_strict(text);
  if (ours.ok()) check(vemo::encode_base64(*ours) == text);

  std::vector<unsigned char> bin(text.size() / 4 * 3 + 3);
  std::size_t bin_len = 0;
  const int rc = sodium_base642bin(bin.data(), bin.size(), text.data(), text.size(), nullptr, &bin_len, nullptr,
                                   sodium_base64_VARIANT_ORIGINAL);
  if (ours.ok()) {
    check(rc == 0);
    check(std::vector<std::uint8_t>(bin.begin(), bin.begin() + bin_len) == *ours);
  } else {
    bool ascii = true;
    for (unsigned char c : text) ascii = ascii && c < 0x80;
    if (ascii) check(rc != 0);
  }
}

// A list argument that reads is written back in its record form, and that form reads again to the
// same records; one that fails to read never takes the process down.
template <class Decode>
void fuzz_list(const nlohmann::json& value, Decode decode) {
  const auto first = decode(value);
  if (!first.ok()) {
    check(!first.error().empty());
    return;
  }
  const nlohmann::ordered_json written = *first;
  const auto again = decode(nlohmann::json::parse(vemo::to_json_text(written)));
  check(again.ok());
  check(vemo::to_json_text(nlohmann::ordered_json(*again)) == vemo::to_json_text(written));
}

enum class Kind { text, optional_text, boolean, positive_integer, text_pairs, candidates, bindings };
struct Arg {
  const char* key;
  Kind kind;
};
struct CommandSpec {
  const char* name;
  std::vector<Arg> args;
};

// The command table's arguments, in reading order.
const std::vector<CommandSpec>& command_specs() {
  static const std::vector<CommandSpec> specs{
      {"scan_case_root", {{"rootPath", Kind::text}}},
      {"list_local_cases", {}},
      {"list_case_files", {{"sourcePath", Kind::text}}},
      {"bind_cloud_case_ids", {{"bindings", Kind::bindings}}},
      {"update_local_case", {{"id", Kind::text}, {"name", Kind::optional_text}, {"stage", Kind::optional_text}}},
      {"delete_local_case", {{"id", Kind::text}}},
      {"read_case_file", {{"path", Kind::text}}},
      {"save_case_file",
       {{"targetDir", Kind::optional_text}, {"fileName", Kind::text}, {"contentBase64", Kind::text}}},
      {"open_case_path", {{"path", Kind::text}, {"reveal", Kind::boolean}}},
      {"create_cases", {{"candidates", Kind::candidates}}},
      // The facility operations read with the same reader.
      {"http.fetch",
       {{"method", Kind::text}, {"url", Kind::text}, {"headers", Kind::text_pairs}, {"bodyBase64", Kind::optional_text}}},
      {"http.send", {{"rid", Kind::positive_integer}}},
      {"ws.send", {{"id", Kind::positive_integer}, {"kind", Kind::text}, {"data", Kind::text}}},
  };
  return specs;
}

// Whether one argument can be read, judged from the kinds' rules alone.
bool readable(const nlohmann::json& args, const Arg& arg) {
  const auto it = args.find(arg.key);
  const bool present = it != args.end();
  switch (arg.kind) {
    case Kind::text: return present && it->is_string();
    case Kind::optional_text: return !present || it->is_null() || it->is_string();
    case Kind::boolean: return present && it->is_boolean();
    case Kind::positive_integer:
      return present && it->is_number_integer() &&
             (it->is_number_unsigned() ? it->get<std::uint64_t>() > 0 : it->get<std::int64_t>() > 0);
    case Kind::text_pairs:
      return present && it->is_array() && std::all_of(it->begin(), it->end(), [](const nlohmann::json& pair) {
               return pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string();
             });
    case Kind::candidates: return present && vemo::decode_candidates_arg(*it).ok();
    case Kind::bindings: return present && vemo::decode_bindings_arg(*it).ok();
  }
  return false;
}

// Reading a command's arguments in order stops at exactly the first unreadable one and names it.
void fuzz_command_args(const nlohmann::json& args) {
  for (const auto& spec : command_specs()) {
    vemo::CommandArgs in(spec.name, args);
    const Arg* first_bad = nullptr;
    for (const auto& arg : spec.args) {
      if (!first_bad && !readable(args, arg)) first_bad = &arg;
      switch (arg.kind) {
        case Kind::text: (void)in.text(arg.key); break;
        case Kind::optional_text: (void)in.optional_text(arg.key); break;
        case Kind::boolean: (void)in.boolean(arg.key); break;
        case Kind::positive_integer: (void)in.positive_integer(arg.key); break;
        case Kind::text_pairs: (void)in.text_pairs(arg.key); break;
        case Kind::candidates: (void)in.candidates(arg.key); break;
        case Kind::bindings: (void)in.bindings(arg.key); break;
      }
    }
    check(in.ok() == (first_bad == nullptr));
    if (first_bad) {
      const std::string lead = std::string("命令 ") + spec.name + " 的参数 " + first_bad->key + " 无效：";
      check(in.failure().starts_with(lead) && in.failure().size() > lead.size());
    }
  }
}

void fuzz_arguments(std::string_view text) {
  const auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return;
  fuzz_list(value, vemo::decode_candidates_arg);
  fuzz_list(value, vemo::decode_bindings_arg);
  if (value.is_object()) {
    fuzz_command_args(value);
    for (const char* key : {"candidates", "bindings"}) {
      if (value.contains(key)) {
        fuzz_list(value[key], vemo::decode_candidates_arg);
        fuzz_list(value[key], vemo::decode_bindings_arg);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return sodium_init() < 0 ? 1 : 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_base64(text);
  fuzz_arguments(text);
  return 0;
}
