#pragma once
// Text of the document formats: PDF (text layer, else recognition of the rendered page) and Word.

#include <string_view>

#include "main/files/text_result.h"

namespace vemo::cloud::main {

TextResult pdf_text(std::string_view bytes);
TextResult docx_text(std::string_view bytes);

}  // namespace vemo::cloud::main
