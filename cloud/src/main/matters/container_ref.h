#pragma once
// What a register, a material or a document belongs to: a matter (case) or a workspace.

#include <string>

namespace vemo::cloud::main {

struct ContainerRef {
  std::string type;  // "matter" or "workspace"
  std::string id;
  std::string key() const { return type + ":" + id; }
};

}  // namespace vemo::cloud::main
