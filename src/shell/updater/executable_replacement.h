#pragma once
// Replaces a program file in one step: the new content goes to a temporary file in the same folder,
// and only a complete, synced, checked file is renamed over the old path. Until that rename the old
// file is never touched; on any failure (or when abandoned) the temporary file is removed.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "shell/updater/elf_check.h"
#include "lib/result.h"

namespace vemo::shell {

class ExecutableReplacement {
 public:
  // Creates the temporary file beside target (exclusively, readable only by its owner).
  static Result<ExecutableReplacement> begin(const std::string& target);

  ExecutableReplacement(ExecutableReplacement&& other) noexcept;
  ExecutableReplacement& operator=(ExecutableReplacement&&) = delete;
  ExecutableReplacement(const ExecutableReplacement&) = delete;
  ~ExecutableReplacement();

  Result<void> write(std::span<const std::uint8_t> bytes);
  // Syncs the file, checks that it is an x86-64 program, gives it the old file's mode and renames it
  // over the target.
  Result<void> commit();

  const std::string& temporary_path() const { return temporary_; }

 private:
  ExecutableReplacement(std::string target, std::string temporary, int fd);
  void discard();

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::array<std::uint8_t, kElfHeaderBytes> head_{};
  std::size_t head_size_ = 0;
};

}  // namespace vemo::shell
