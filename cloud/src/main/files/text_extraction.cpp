#include "main/files/text_extraction.h"

#include <glib.h>

#include "core/util.h"
#include "lib/text/utf8.h"
#include "main/files/document_text.h"
#include "main/files/formats.h"
#include "main/files/ocr.h"

namespace vemo::cloud::main {

namespace {
std::string without_carriage_returns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}
}  // namespace

TextResult plain_text(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string utf8;
  if (is_valid_utf8(bytes)) {
    utf8 = std::string(bytes);
  } else {
    gsize written = 0;
    GError* error = nullptr;
    gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", "GB18030", nullptr,
                                 &written, &error);
    if (!converted) {
      g_clear_error(&error);
      return {{}, texts::kUnreadable};
    }
    utf8.assign(converted, written);
    g_free(converted);
  }
  if (utf8.find('\0') != std::string::npos) return {{}, texts::kUnreadable};
  return {without_carriage_returns(utf8), {}};
}

TextResult extract_text(std::string_view bytes, std::string_view content_type) {
  auto format = format_of_content_type(content_type);
  TextResult result;
  switch (format ? format->extraction : Extraction::unsupported) {
    case Extraction::pdf: result = pdf_text(bytes); break;
    case Extraction::image: result = recognise_image_file(bytes); break;
    case Extraction::docx: result = docx_text(bytes); break;
    case Extraction::text: result = plain_text(bytes); break;
    case Extraction::unsupported: return {{}, texts::kUnsupported};
  }
  if (result.error.empty() && trim(result.text).empty()) return {{}, texts::kNoText};
  return result;
}

}  // namespace vemo::cloud::main
