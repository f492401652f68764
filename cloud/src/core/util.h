#pragma once
// Small helpers shared by the whole service: clock, ids, encodings, digests. UTF-8, standard Base64
// and SHA-256 come from the core's text library (lib/text/).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vemo::cloud {

// Milliseconds since the epoch. Tests shift it to reach expiry without waiting.
class Clock {
 public:
  int64_t now_ms() const;
  int64_t now_s() const { return now_ms() / 1000; }
  void advance_ms(int64_t delta) { offset_ms_ += delta; }

 private:
  std::atomic<int64_t> offset_ms_{0};
};

// "2026-03-05T01:00:00.000Z"
std::string iso_instant(int64_t ms);
std::optional<int64_t> parse_iso_instant(std::string_view text);
bool is_iso_date(std::string_view text);  // YYYY-MM-DD, a real calendar date
// Days since 1970-01-01 of a YYYY-MM-DD date (nullopt when it is not one), and back.
std::optional<int64_t> day_number(std::string_view iso_date);
std::string iso_date_of(int64_t day_number);

std::string new_uuid();
bool is_uuid(std::string_view text);
std::string random_token(size_t bytes = 32);  // URL-safe Base64 without padding
std::string random_digits(int count);

std::string base64url(std::string_view bytes);  // URL-safe alphabet, no padding
std::string hex(std::string_view bytes);
std::string hmac_sha256(std::string_view key, std::string_view data);  // raw 32 bytes
bool equal_secret(std::string_view a, std::string_view b);  // constant time for equal lengths

std::string trim(std::string_view text);
std::string lower_ascii(std::string_view text);

// Percent-decoding of one path segment or query part; nullopt for a broken escape.
std::optional<std::string> percent_decode(std::string_view text, bool plus_as_space);
std::string percent_encode(std::string_view text);

}  // namespace vemo::cloud
