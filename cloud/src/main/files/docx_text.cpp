#include <archive.h>
#include <archive_entry.h>
#include <glib.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "main/files/document_text.h"

namespace vemo::cloud::main {

namespace {
constexpr size_t kMaxDocumentXml = 64 * 1024 * 1024;  // a compressed bomb stops here

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};

// word/document.xml out of the zip; none when the file is no zip or lacks it.
std::optional<std::string> document_xml(std::string_view bytes) {
  std::unique_ptr<archive, ArchiveCloser> zip(archive_read_new());
  archive_read_support_format_zip(zip.get());
  if (archive_read_open_memory(zip.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) return std::nullopt;
  archive_entry* entry = nullptr;
  while (archive_read_next_header(zip.get(), &entry) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(entry);
    if (!name || std::string_view(name) != "word/document.xml") continue;
    std::string xml;
    char buffer[65536];
    la_ssize_t n = 0;
    while ((n = archive_read_data(zip.get(), buffer, sizeof buffer)) > 0) {
      xml.append(buffer, static_cast<size_t>(n));
      if (xml.size() > kMaxDocumentXml) return std::nullopt;
    }
    if (n < 0) return std::nullopt;
    return xml;
  }
  return std::nullopt;
}

void append_code_point(std::string& out, gunichar c) {
  char utf8[6];
  out.append(utf8, static_cast<size_t>(g_unichar_to_utf8(c, utf8)));
}

// Character data with the five named entities and numeric references resolved.
void append_unescaped(std::string& out, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t amp = text.find('&', i);
    out.append(text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
    if (amp == std::string_view::npos) return;
    size_t semi = text.find(';', amp);
    if (semi == std::string_view::npos || semi - amp > 10) {
      out += '&';
      i = amp + 1;
      continue;
    }
    std::string_view name = text.substr(amp + 1, semi - amp - 1);
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string digits(name.substr(hex ? 2 : 1));
      char* end = nullptr;
      unsigned long c = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      if (end && *end == '\0' && g_unichar_validate(static_cast<gunichar>(c)) && c != 0) {
        append_code_point(out, static_cast<gunichar>(c));
      }
    }
    i = semi + 1;
  }
}

// The visible text of WordprocessingML: runs' <w:t> text, tabs, breaks, one line per paragraph.
std::string text_of_document(std::string_view xml) {
  std::string out;
  bool in_text = false;
  size_t i = 0;
  while (i < xml.size()) {
    size_t lt = xml.find('<', i);
    if (in_text) append_unescaped(out, xml.substr(i, lt == std::string_view::npos ? std::string_view::npos : lt - i));
    if (lt == std::string_view::npos) break;
    size_t gt = xml.find('>', lt);
    if (gt == std::string_view::npos) break;
    std::string_view tag = xml.substr(lt + 1, gt - lt - 1);
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    bool self_closing = !tag.empty() && tag.back() == '/';
    std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    if (name == "w:t") in_text = !closing && !self_closing;
    else if (name == "w:tab" && !closing) out += '\t';
    else if ((name == "w:br" || name == "w:cr") && !closing) out += '\n';
    else if (name == "w:p" && (closing || self_closing)) out += '\n';
    i = gt + 1;
  }
  return out;
}
}  // namespace

TextResult docx_text(std::string_view bytes) {
  auto xml = document_xml(bytes);
  if (!xml) return {{}, texts::kUnreadable};
  return {text_of_document(*xml), {}};
}

}  // namespace vemo::cloud::main
