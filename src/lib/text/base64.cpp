#include "lib/text/base64.h"

#include <sodium.h>

namespace vemo {
namespace {

// 0..63 for alphabet characters, -1 otherwise.
int sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string describe_char(unsigned char c) {
  if (c == ' ') return "空格";
  if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return "空白字符";
  if (c >= 0x21 && c < 0x7f) return std::string("“") + static_cast<char>(c) + "”";
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  return std::string("字节 0x") + kHexDigits[c >> 4] + kHexDigits[c & 15];
}

}  // namespace

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  const std::size_t encoded = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string out(encoded, '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(encoded - 1);  // the encoder writes a terminating NUL
  return out;
}

Result<std::vector<std::uint8_t>> decode_base64_strict(std::string_view text) {
  if (text.size() % 4 != 0) {
    return fail("长度 " + std::to_string(text.size()) + " 不是 4 的倍数");
  }
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  const std::size_t data_end = text.size() - padding;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (sextet(c) >= 0) {
      if (i >= data_end) return fail("第 " + std::to_string(i + 1) + " 个字符处填充后仍有数据");
      continue;
    }
    if (c == '=') {
      if (i < data_end) return fail("第 " + std::to_string(i + 1) + " 个字符处的填充“=”位置不对");
      continue;
    }
    return fail("第 " + std::to_string(i + 1) + " 个字符" + describe_char(c) + "不属于 Base64 字母表");
  }

  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_end; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(sextet(static_cast<unsigned char>(text[i])));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  if (acc != 0) return fail("末尾字符的未用位不为零");
  return out;
}

}  // namespace vemo
