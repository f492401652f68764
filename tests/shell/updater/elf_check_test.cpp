#include "shell/updater/elf_check.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace vemo::shell {
namespace {

// The test program's own header: a real x86-64 executable to start from.
std::vector<std::uint8_t> own_header() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::vector<std::uint8_t> bytes(kElfHeaderBytes + 16);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void set_u16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xff);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

struct ElfCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> change;
  bool accepted;
};

void PrintTo(const ElfCase& c, std::ostream* os) { *os << c.name; }

class ElfCheck : public ::testing::TestWithParam<ElfCase> {};

TEST_P(ElfCheck, DecidesByTheHeader) {
  auto bytes = own_header();
  GetParam().change(bytes);
  EXPECT_EQ(is_x86_64_executable(bytes), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ElfCheck,
    ::testing::Values(
        ElfCase{"own_program", [](auto&) {}, true},
        ElfCase{"position_dependent_executable", [](auto& b) { set_u16(b, offsetof(Elf64_Ehdr, e_type), ET_EXEC); }, true},
        ElfCase{"shared_object_type", [](auto& b) { set_u16(b, offsetof(Elf64_Ehdr, e_type), ET_DYN); }, true},
        ElfCase{"relocatable_object", [](auto& b) { set_u16(b, offsetof(Elf64_Ehdr, e_type), ET_REL); }, false},
        ElfCase{"core_dump", [](auto& b) { set_u16(b, offsetof(Elf64_Ehdr, e_type), ET_CORE); }, false},
        ElfCase{"arm64", [](auto& b) { set_u16(b, offsetof(Elf64_Ehdr, e_machine), EM_AARCH64); }, false},
        ElfCase{"i386_machine", [](auto& b) { set_u16(b, offsetof(Elf64_Ehdr, e_machine), EM_386); }, false},
        ElfCase{"class_32_bit", [](auto& b) { b[EI_CLASS] = ELFCLASS32; }, false},
        ElfCase{"big_endian", [](auto& b) { b[EI_DATA] = ELFDATA2MSB; }, false},
        ElfCase{"bad_magic", [](auto& b) { b[1] = 'e'; }, false},
        ElfCase{"header_cut_short", [](auto& b) { b.resize(kElfHeaderBytes - 1); }, false},
        ElfCase{"exactly_the_header", [](auto& b) { b.resize(kElfHeaderBytes); }, true},
        ElfCase{"empty", [](auto& b) { b.clear(); }, false},
        ElfCase{"shell_script",
                [](auto& b) {
                  const char script[] = "#!/bin/sh\nexec /usr/bin/true\n";
                  b.assign(script, script + sizeof script);
                  b.resize(kElfHeaderBytes, ' ');
                },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vemo::shell
