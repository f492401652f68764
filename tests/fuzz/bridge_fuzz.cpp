// Feeds arbitrary bytes to the decoders that take the web client's input. Any crash, sanitizer
// report or broken property below is a finding.

#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base64.h"
#include "records.h"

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

void fuzz_arguments(std::string_view text) {
  const auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return;
  fuzz_list(value, vemo::decode_candidates_arg);
  fuzz_list(value, vemo::decode_bindings_arg);
  if (value.is_object()) {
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
