#include "lib/text/media_type.h"

#include <gtest/gtest.h>

namespace {

struct MediaCase {
  std::string name;
  std::string type;
};
void PrintTo(const MediaCase& c, std::ostream* os) { *os << c.name; }

class MediaTypeOfName : public testing::TestWithParam<MediaCase> {};

TEST_P(MediaTypeOfName, OneTypePerExtension) { EXPECT_EQ(vemo::media_type_of_name(GetParam().name), GetParam().type); }

// The case-file types are the ones the web client matches on; the rest serve the web client's files.
INSTANTIATE_TEST_SUITE_P(
    CaseFiles, MediaTypeOfName,
    testing::Values(MediaCase{"a.pdf", "application/pdf"}, MediaCase{"a.doc", "application/msword"},
                    MediaCase{"a.docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
                    MediaCase{"a.xls", "application/vnd.ms-excel"},
                    MediaCase{"a.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
                    MediaCase{"a.ppt", "application/vnd.ms-powerpoint"},
                    MediaCase{"a.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
                    MediaCase{"a.txt", "text/plain"}, MediaCase{"a.md", "text/markdown"},
                    MediaCase{"a.jpg", "image/jpeg"}, MediaCase{"a.jpeg", "image/jpeg"}, MediaCase{"a.png", "image/png"},
                    MediaCase{"a.heic", "image/heic"}, MediaCase{"a.zip", "application/zip"},
                    MediaCase{"证据/合同.PDF", "application/pdf"}, MediaCase{"照片.HeIc", "image/heic"}));

INSTANTIATE_TEST_SUITE_P(
    WebFiles, MediaTypeOfName,
    testing::Values(MediaCase{"index.html", "text/html; charset=utf-8"},
                    MediaCase{"assets/index-Bx1.js", "text/javascript; charset=utf-8"},
                    MediaCase{"assets/index.CSS", "text/css; charset=utf-8"},
                    MediaCase{"assets/a.js.map", "application/json"}, MediaCase{"fonts/x.woff2", "font/woff2"},
                    MediaCase{"pcm-worklet.mjs", "text/javascript; charset=utf-8"},
                    MediaCase{"favicon.ico", "image/x-icon"}, MediaCase{"logo.svg", "image/svg+xml"}));

INSTANTIATE_TEST_SUITE_P(
    Unknown, MediaTypeOfName,
    testing::Values(MediaCase{"readme", "application/octet-stream"}, MediaCase{".pdf", "application/octet-stream"},
                    MediaCase{"dir/.html", "application/octet-stream"}, MediaCase{"a.", "application/octet-stream"},
                    MediaCase{"v1.d/readme", "application/octet-stream"},
                    MediaCase{"setup.exe", "application/octet-stream"},
                    MediaCase{"a.pdfx", "application/octet-stream"}, MediaCase{"", "application/octet-stream"}));

TEST(MediaTypeOfExtension, IgnoresAsciiCaseOnly) {
  EXPECT_EQ(vemo::media_type_of_extension("PdF"), "application/pdf");
  EXPECT_EQ(vemo::media_type_of_extension(".pdf"), std::nullopt);
  EXPECT_EQ(vemo::media_type_of_extension("ｐｄｆ"), std::nullopt);
  EXPECT_EQ(vemo::media_type_of_extension(""), std::nullopt);
}

}  // namespace
