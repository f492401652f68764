#include "rendered_text.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace vemo::cloud::testing {

namespace {
constexpr const char* kFont = "Noto Sans CJK SC";
constexpr double kA4WidthPt = 595.28;
constexpr double kA4HeightPt = 841.89;
constexpr double kMarginPt = 56;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The lines in black from the top-left margin, wrapped at `width` device units; `scale` device units per point.
void draw_lines(cairo_t* cr, const std::vector<std::string>& lines, double font_pt, double scale, double width) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72.0 * scale);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kFont);
  pango_font_description_set_size(font, static_cast<int>(font_pt * PANGO_SCALE));
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, static_cast<int>((width - 2 * kMarginPt * scale) * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_spacing(layout, static_cast<int>(font_pt * 0.6 * scale * PANGO_SCALE));
  std::string text = joined(lines);
  pango_layout_set_text(layout, text.c_str(), -1);
  cairo_move_to(cr, kMarginPt * scale, kMarginPt * scale);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

cairo_surface_t* image_of(const std::vector<std::string>& lines, const PageImage& page) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width_px, page.height_px);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw_lines(cr, lines, page.font_pt, page.dpi / 72.0, page.width_px);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}
}  // namespace

PageImage a4_page(int dpi, double font_pt) {
  return {static_cast<int>(std::lround(kA4WidthPt / 72.0 * dpi)), static_cast<int>(std::lround(kA4HeightPt / 72.0 * dpi)),
          dpi, font_pt};
}

std::string render_png(const std::vector<std::string>& lines, const PageImage& page) {
  cairo_surface_t* surface = image_of(lines, page);
  std::string png;
  cairo_surface_write_to_png_stream(surface, append, &png);
  cairo_surface_destroy(surface);
  return png;
}

std::string render_pdf(const std::vector<PdfPage>& pages) {
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &pdf, kA4WidthPt, kA4HeightPt);
  cairo_t* cr = cairo_create(surface);
  for (const auto& page : pages) {
    if (page.scanned) {
      PageImage scan = a4_page(150, 14);
      cairo_surface_t* image = image_of(page.lines, scan);
      cairo_save(cr);
      cairo_scale(cr, 72.0 / scan.dpi, 72.0 / scan.dpi);
      cairo_set_source_surface(cr, image, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(image);
    } else {
      draw_lines(cr, page.lines, 14, 1.0, kA4WidthPt);
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pdf;
}

}  // namespace vemo::cloud::testing
