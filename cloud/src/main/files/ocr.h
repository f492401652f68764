#pragma once
// Text recognition with Tesseract (Simplified Chinese and English), one engine per thread, each job
// on a single thread.

#include <optional>
#include <string>
#include <string_view>

#include "main/files/text_result.h"

namespace vemo::cloud::main {

// An image file (PNG, JPEG, TIFF with all its pages).
TextResult recognise_image_file(std::string_view bytes);
// One page of 8-bit grey pixels; none when the engine cannot start.
std::optional<std::string> recognise_grey_page(const unsigned char* pixels, int width, int height, int stride, int dpi);

}  // namespace vemo::cloud::main
