#pragma once
// Reads the text out of one stored file: recognition (OCR) for images and scanned PDF pages, the text
// layer of other PDF pages, the paragraphs of a Word document, plain text as it is. Slow: run it off
// the main loop.

#include <string>
#include <string_view>

namespace vemo::cloud::main {

struct TextResult {
  std::string text;   // UTF-8, when `error` is empty
  std::string error;  // the Chinese reason shown to the user
};

namespace texts {
inline constexpr const char* kUnsupported = "文件格式不支持识别";
inline constexpr const char* kUnreadable = "文件已损坏或无法读取";
inline constexpr const char* kNoText = "没有识别出文字";
inline constexpr const char* kEncrypted = "文件已加密，无法识别";
inline constexpr const char* kImageTooLarge = "图片尺寸过大，无法识别";
inline constexpr const char* kEngineMissing = "文字识别引擎不可用";
}  // namespace texts

TextResult extract_text(std::string_view bytes, std::string_view content_type);

// Plain text: UTF-8 (a byte-order mark dropped), else GB18030 as Chinese Windows writes it.
TextResult plain_text(std::string_view bytes);

}  // namespace vemo::cloud::main
