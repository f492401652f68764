#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/util.h"
#include "main/files/document_text.h"
#include "main/files/ocr.h"

namespace vemo::cloud::main {

namespace {
constexpr double kScanDpi = 200;                // scanned pages are rendered at this resolution for recognition
constexpr double kMaxPagePixels = 40'000'000;  // a huge page is rendered at a lower resolution instead

void quiet(const std::string&, void*) {}

std::string page_text(const poppler::page& page) {
  poppler::byte_array bytes = page.text().to_utf8();
  return std::string(bytes.begin(), bytes.end());
}

// The page drawn in grey and recognised ("" when it cannot be drawn); none when the engine cannot start.
std::optional<std::string> recognised_page(const poppler::page& page) {
  poppler::rectf box = page.page_rect();
  double points = std::max(1.0, box.width()) * std::max(1.0, box.height());
  double dpi = std::min(kScanDpi, 72.0 * std::sqrt(kMaxPagePixels / points));
  poppler::page_renderer renderer;
  renderer.set_image_format(poppler::image::format_gray8);
  renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
  poppler::image image = renderer.render_page(&page, dpi, dpi);
  if (!image.is_valid()) return std::string();
  return recognise_grey_page(reinterpret_cast<const unsigned char*>(image.const_data()), image.width(),
                             image.height(), image.bytes_per_row(), static_cast<int>(dpi));
}
}  // namespace

TextResult pdf_text(std::string_view bytes) {
  poppler::set_debug_error_function(quiet, nullptr);
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return {{}, texts::kUnreadable};
  }
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) return {{}, texts::kUnreadable};
  if (doc->is_locked()) return {{}, texts::kEncrypted};
  TextResult result;
  for (int i = 0; i < doc->pages(); ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    if (!page) continue;
    std::string text = page_text(*page);
    // A page without a text layer is a scan.
    if (trim(text).empty()) {
      auto recognised = recognised_page(*page);
      if (!recognised) return {{}, texts::kEngineMissing};
      text = *recognised;
    }
    if (trim(text).empty()) continue;
    if (!result.text.empty()) result.text += "\n\n";
    result.text += text;
  }
  return result;
}

}  // namespace vemo::cloud::main
