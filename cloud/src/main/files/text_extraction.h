#pragma once
// Reads the text out of one stored file: recognition (OCR) for images and scanned PDF pages, the text
// layer of other PDF pages, the paragraphs of a Word document, plain text as it is. Slow: run it off
// the main loop.

#include <string>
#include <string_view>

#include "main/files/text_result.h"

namespace vemo::cloud::main {

TextResult extract_text(std::string_view bytes, std::string_view content_type);

// Plain text: UTF-8 (a byte-order mark dropped), else GB18030 as Chinese Windows writes it.
TextResult plain_text(std::string_view bytes);

}  // namespace vemo::cloud::main
