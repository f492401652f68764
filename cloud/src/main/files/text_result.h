#pragma once
// The text read out of a file, or the reason it could not be read.

#include <string>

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

}  // namespace vemo::cloud::main
