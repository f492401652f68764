#pragma once
// Documents the service writes itself from what a workspace holds (a consultation's summary, a diligence
// interview outline or list of materials to supply): made from their unlisted template, the written text
// as the version after the template's skeleton, like a finished drafting run.

#include <string>

#include "core/context.h"
#include "core/http.h"
#include "main/matters/container_ref.h"

namespace vemo::cloud::main::documents {

struct WrittenDocument {
  ContainerRef container;
  std::string template_id;  // also the form
  std::string title;
  json contents;  // section key → content ({kind "prose", text} or {kind "list", items}), in any order
  std::string change_summary;
};

// Contents: a list ({kind "list", items}; `when_empty` as its one item when there are none) and prose.
json list_content(json items, const std::string& when_empty);
json prose_content(const std::string& text);

// The document view ({document, version, drafting, template}). Sections of the template without an entry in
// `contents` are left out. The caller checks that the container takes writes.
json write_document(Context& ctx, const std::string& tenant_id, const WrittenDocument& written);

}  // namespace vemo::cloud::main::documents
