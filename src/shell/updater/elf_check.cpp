#include "shell/updater/elf_check.h"

#include <elf.h>

#include <cstring>

namespace vemo::shell {

static_assert(kElfHeaderBytes == sizeof(Elf64_Ehdr));

bool is_x86_64_executable(std::span<const std::uint8_t> head) {
  if (head.size() < sizeof(Elf64_Ehdr)) return false;
  Elf64_Ehdr header;
  std::memcpy(&header, head.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return false;
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB) return false;
  // Read as little endian, which this build's host is (x86-64).
  return header.e_machine == EM_X86_64 && (header.e_type == ET_EXEC || header.e_type == ET_DYN);
}

}  // namespace vemo::shell
