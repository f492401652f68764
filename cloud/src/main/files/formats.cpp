#include "main/files/formats.h"

#include "core/util.h"

namespace vemo::cloud::main {

namespace {
const char* const kPdf[] = {"pdf"};
const char* const kPng[] = {"png"};
const char* const kJpeg[] = {"jpg", "jpeg"};
const char* const kTiff[] = {"tif", "tiff"};
const char* const kTxt[] = {"txt"};
const char* const kDocx[] = {"docx"};
const char* const kDoc[] = {"doc"};
const char* const kXls[] = {"xls"};
const char* const kXlsx[] = {"xlsx"};
const char* const kMp3[] = {"mp3"};
const char* const kM4a[] = {"m4a"};
const char* const kWav[] = {"wav"};

const FileFormat kFormats[] = {
    {kPdf, "application/pdf", Extraction::pdf},
    {kPng, "image/png", Extraction::image},
    {kJpeg, "image/jpeg", Extraction::image},
    {kTiff, "image/tiff", Extraction::image},
    {kTxt, "text/plain", Extraction::text},
    {kDocx, "application/vnd.openxmlformats-officedocument.wordprocessingml.document", Extraction::docx},
    // Stored and downloadable, but no text is read out of them.
    {kDoc, "application/msword", Extraction::unsupported},
    {kXls, "application/vnd.ms-excel", Extraction::unsupported},
    {kXlsx, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", Extraction::unsupported},
    {kMp3, "audio/mpeg", Extraction::unsupported},
    {kM4a, "audio/mp4", Extraction::unsupported},
    {kWav, "audio/wav", Extraction::unsupported},
};

// "Audio/MP4; codecs=mp4a" → "audio/mp4"
std::string essence_of(std::string_view content_type) {
  return lower_ascii(trim(content_type.substr(0, content_type.find(';'))));
}

bool is_token(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::span<const FileFormat> file_formats() { return kFormats; }

const char* extraction_name(Extraction e) {
  switch (e) {
    case Extraction::pdf: return "pdf";
    case Extraction::image: return "ocr";
    case Extraction::docx: return "docx";
    case Extraction::text: return "text";
    case Extraction::unsupported: break;
  }
  return "unsupported";
}

std::optional<FileFormat> format_of_content_type(std::string_view content_type) {
  std::string essence = essence_of(content_type);
  for (const auto& f : kFormats) {
    if (essence == f.content_type) return f;
  }
  return std::nullopt;
}

bool is_uploadable_content_type(std::string_view content_type) {
  if (format_of_content_type(content_type)) return true;
  std::string essence = essence_of(content_type);
  for (std::string_view media : {"audio/", "video/"}) {
    if (essence.rfind(media, 0) == 0 && is_token(essence.substr(media.size()))) return true;
  }
  return false;
}

}  // namespace vemo::cloud::main
