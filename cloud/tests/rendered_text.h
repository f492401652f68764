#pragma once
// Pages of Chinese text drawn at run time (Pango and Cairo with the system's CJK font), for tests and
// benchmarks of text recognition: images a camera or scanner would give, and PDF files with or without
// a text layer.

#include <string>
#include <vector>

namespace vemo::cloud::testing {

struct PageImage {
  int width_px = 0;
  int height_px = 0;
  int dpi = 150;
  double font_pt = 14;
};

// Black lines on white as PNG bytes.
std::string render_png(const std::vector<std::string>& lines, const PageImage& page);
// An A4 page of lines at `dpi`.
PageImage a4_page(int dpi, double font_pt = 12);

struct PdfPage {
  std::vector<std::string> lines;
  bool scanned = false;  // drawn as one image (no text layer) instead of as text
};
std::string render_pdf(const std::vector<PdfPage>& pages);

}  // namespace vemo::cloud::testing
