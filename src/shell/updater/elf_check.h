#pragma once
// Whether a file's first bytes are those of a program this machine runs: a 64-bit little-endian ELF
// for x86-64 that is an executable or a position-independent executable.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vemo::shell {

// The size of the ELF header that decides it.
inline constexpr std::size_t kElfHeaderBytes = 64;

bool is_x86_64_executable(std::span<const std::uint8_t> head);

}  // namespace vemo::shell
