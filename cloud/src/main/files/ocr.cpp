#include "main/files/ocr.h"

#include <leptonica/allheaders.h>
#include <omp.h>
#include <tesseract/baseapi.h>

#include <memory>
#include <vector>

#include "lib/text/utf8.h"

namespace vemo::cloud::main {

namespace {
constexpr const char* kLanguages = "chi_sim+eng";
constexpr int64_t kMaxPixels = 60'000'000;  // about an A0 sheet at 150 dpi; bigger decodes would take gigabytes
constexpr int kDefaultDpi = 150;

struct EngineDeleter {
  void operator()(tesseract::TessBaseAPI* api) const {
    api->End();
    delete api;
  }
};

// One engine per thread, started on first use (loading the language data takes a second or two).
tesseract::TessBaseAPI* engine() {
  thread_local std::unique_ptr<tesseract::TessBaseAPI, EngineDeleter> api;
  thread_local bool failed = false;
  if (!api && !failed) {
    setMsgSeverity(L_SEVERITY_NONE);
    auto fresh = std::unique_ptr<tesseract::TessBaseAPI, EngineDeleter>(new tesseract::TessBaseAPI());
    fresh->SetVariable("debug_file", "/dev/null");
    if (fresh->Init(nullptr, kLanguages, tesseract::OEM_LSTM_ONLY) == 0) {
      fresh->SetVariable("debug_file", "/dev/null");
      api = std::move(fresh);
    } else {
      failed = true;
    }
  }
  // The engine's OpenMP loops would start several threads per page; one job keeps to its own thread.
  omp_set_max_active_levels(0);
  return api.get();
}

bool is_cjk(char32_t c) {
  return (c >= 0x3000 && c <= 0x303F) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// The engine separates Chinese characters by blanks; Chinese text has none between them.
std::string without_blanks_between_cjk(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char32_t last = 0;
  size_t i = 0;
  while (i < text.size()) {
    auto c = decode_utf8_at(text, i);
    if (!c) {
      out += text[i++];
      last = 0;
      continue;
    }
    if (c->code_point == U' ' && is_cjk(last)) {
      size_t j = i;
      while (j < text.size() && text[j] == ' ') ++j;
      if (auto next = decode_utf8_at(text, j); next && is_cjk(next->code_point)) {
        i = j;
        continue;
      }
    }
    out.append(text.substr(i, c->length));
    last = c->code_point;
    i += c->length;
  }
  return out;
}

std::optional<std::string> recognise_pix(Pix* pix) {
  tesseract::TessBaseAPI* api = engine();
  if (!api) return std::nullopt;
  api->SetImage(pix);
  int dpi = pixGetXRes(pix);
  api->SetSourceResolution(dpi >= 70 && dpi <= 1200 ? dpi : kDefaultDpi);
  std::unique_ptr<char[]> text(api->GetUTF8Text());
  api->Clear();
  return text ? without_blanks_between_cjk(text.get()) : std::string();
}
}  // namespace

std::optional<std::string> recognise_grey_page(const unsigned char* pixels, int width, int height, int stride,
                                               int dpi) {
  tesseract::TessBaseAPI* api = engine();
  if (!api) return std::nullopt;
  api->SetImage(pixels, width, height, 1, stride);
  api->SetSourceResolution(dpi);
  std::unique_ptr<char[]> text(api->GetUTF8Text());
  api->Clear();
  return text ? without_blanks_between_cjk(text.get()) : std::string();
}

TextResult recognise_image_file(std::string_view bytes) {
  const auto* data = reinterpret_cast<const l_uint8*>(bytes.data());
  setMsgSeverity(L_SEVERITY_NONE);
  l_int32 format = 0, width = 0, height = 0, bps = 0, spp = 0, cmap = 0;
  if (bytes.empty() || pixReadHeaderMem(data, bytes.size(), &format, &width, &height, &bps, &spp, &cmap) != 0) {
    return {{}, texts::kUnreadable};
  }
  if (width <= 0 || height <= 0) return {{}, texts::kUnreadable};
  if (static_cast<int64_t>(width) * height > kMaxPixels) return {{}, texts::kImageTooLarge};

  std::vector<Pix*> pages;
  if (L_FORMAT_IS_TIFF(format)) {
    Pixa* pixa = pixaReadMemMultipageTiff(data, bytes.size());
    if (!pixa) return {{}, texts::kUnreadable};
    for (l_int32 i = 0; i < pixaGetCount(pixa); ++i) {
      Pix* page = pixaGetPix(pixa, i, L_COPY);
      // Every page's header was not checked above, only the first one's.
      if (page && static_cast<int64_t>(pixGetWidth(page)) * pixGetHeight(page) > kMaxPixels) {
        pixDestroy(&page);
        for (Pix*& p : pages) pixDestroy(&p);
        pixaDestroy(&pixa);
        return {{}, texts::kImageTooLarge};
      }
      if (page) pages.push_back(page);
    }
    pixaDestroy(&pixa);
  } else if (Pix* pix = pixReadMem(data, bytes.size())) {
    pages.push_back(pix);
  }
  if (pages.empty()) return {{}, texts::kUnreadable};

  TextResult result;
  for (Pix*& page : pages) {
    if (result.error.empty()) {
      auto text = recognise_pix(page);
      if (!text) result.error = texts::kEngineMissing;
      else result.text += (result.text.empty() ? "" : "\n\n") + *text;
    }
    pixDestroy(&page);
  }
  if (!result.error.empty()) result.text.clear();
  return result;
}

}  // namespace vemo::cloud::main
