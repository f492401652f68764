// Reading text out of stored files: recognition of drawn Chinese text, PDF text layers and scanned PDF
// pages, Word paragraphs, plain text in UTF-8 or GB18030, and the Chinese reasons when nothing can be read.

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <string>

#include "main/files/text_extraction.h"
#include "rendered_text.h"

namespace vemo::cloud::testing {
namespace {

using main::extract_text;
using main::TextResult;
namespace texts = main::texts;

// Passes files held in memory to extract_text and checks the TextResult it returns. A readable
// file gives an empty error and the expected text; a refused one gives a constant from texts and
// no text. Word files are packed by zip_of, pictures and PDFs come from the render helpers, and
// plain text is written as byte literals. Recognised and PDF text is searched for chosen words
// with blanks removed, while Word and plain text must match exactly, line breaks included.
constexpr const char* kDocx = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

// A zip holding the given entries, as a Word file is one.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // libarchive hands each finished block to this callback, with &out as the closure, so out must
  // stay alive until the archive is closed. The return value is the number of bytes taken;
  // anything less than length would count as a partial write.
  archive_write_open(
      a, &out, nullptr,
      [](archive*, void* closure, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(closure)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
      },
      nullptr);
  for (const auto& [name, data] : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    // The size has to be set before the header is written, because archive_write_data takes no
    // more than the declared number of bytes for an entry.
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    archive_write_data(a, data.data(), data.size());
    archive_entry_free(e);
  }
  // Closing writes the zip's central directory through the callback, so out is a complete file
  // only after this call.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// Recognition may put blanks between characters, so "借款 合同" and "借款合同" have to compare equal.
// Going byte by byte cannot split a Chinese character, as every byte of a multi-byte UTF-8
// sequence is 0x80 or higher.
std::string without_blanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\t') out += c;
  }
  return out;
}

TEST(Recognition, ReadsChineseWordsDrawnIntoAPicture) {
  std::string png = render_png({"借款合同", "出借人：张三", "借款金额：人民币伍万元整"}, {900, 420, 150, 20});
  TextResult r = extract_text(png, "image/png");
  ASSERT_EQ(r.error, "");
  std::string text = without_blanks(r.text);
  for (const char* word : {"借款合同", "张三", "人民币"}) EXPECT_NE(text.find(word), std::string::npos) << word << " in " << r.text;
}

TEST(Recognition, APdfPageWithTextIsReadAndAScannedPageRecognised) {
  std::string pdf = render_pdf({{{"民事起诉状", "原告：李四"}, false}, {{"证据目录", "借条一份"}, true}});
  TextResult r = extract_text(pdf, "application/pdf");
  ASSERT_EQ(r.error, "");
  std::string text = without_blanks(r.text);
  for (const char* word : {"民事起诉状", "原告：李四", "证据目录", "借条"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " in " << r.text;
  }
  // find gives npos for a missing word, which would satisfy this comparison if only "证据目录" were
  // absent; the loop above reports that case.
  EXPECT_LT(text.find("原告"), text.find("证据目录"));  // page order
}

TEST(Recognition, WordParagraphsTabsAndEntities) {
  std::string xml =
      R"(<?xml version="1.0"?><w:document xmlns:w="x"><w:body>)"
      R"(<w:p><w:r><w:t>第一条</w:t></w:r><w:r><w:tab/><w:t xml:space="preserve"> 借款 &amp; 利息 &lt;年&gt;</w:t></w:r></w:p>)"
      R"(<w:p><w:r><w:t>第二条&#x4E00;</w:t><w:br/><w:t>续</w:t></w:r></w:p><w:tbl><w:tr><w:tc><w:p><w:r><w:t>表格</w:t></w:r></w:p></w:tc></w:tr></w:tbl>)"
      R"(</w:body></w:document>)";
  TextResult r = extract_text(zip_of({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}}), kDocx);
  ASSERT_EQ(r.error, "");
  // Runs join without a separator, w:tab becomes a tab, and w:br and each paragraph end become a
  // newline, also inside a table cell. The entity &#x4E00; is 一, so the second paragraph starts
  // "第二条一".
  EXPECT_EQ(r.text, "第一条\t 借款 & 利息 <年>\n第二条一\n续\n表格\n");
}

struct Unreadable {
  const char* name;
  std::string bytes;
  const char* content_type;
  const char* error;
};
// Found by argument-dependent lookup, so it must stay in the namespace of Unreadable. Without it
// GoogleTest would print the raw bytes of the struct.
void PrintTo(const Unreadable& row, std::ostream* os) { *os << row.name; }

class RecognitionRefusals : public ::testing::TestWithParam<Unreadable> {};

TEST_P(RecognitionRefusals, GiveTheChineseReason) {
  TextResult r = extract_text(GetParam().bytes, GetParam().content_type);
  EXPECT_EQ(r.error, GetParam().error);
  EXPECT_EQ(r.text, "");
}

// A PNG header claiming 100,000 × 100,000 pixels, with nothing behind it.
std::string huge_png_header() {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += std::string("\0\0\0\x0dIHDR", 8);
  // Width and height are big-endian: 0x000186a0 is 100,000. The explicit lengths keep the NUL
  // bytes, at which a bare literal would end.
  png += std::string("\0\x01\x86\xa0\0\x01\x86\xa0\x08\0\0\0\0", 13);
  png += std::string("\0\0\0\0", 4);
  png += std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  return png;
}

// The rows separate a file that cannot be decoded (kUnreadable) from one that decodes but holds no
// words (kNoText), as with ZipWithoutDocument and EmptyWord. Files are built when the suite is
// registered, before any test runs.
INSTANTIATE_TEST_SUITE_P(
    Main, RecognitionRefusals,
    ::testing::Values(
        Unreadable{"WordFile", "\xd0\xcf\x11\xe0 old word", "application/msword", texts::kUnsupported},
        Unreadable{"UnknownType", "bytes", "application/zip", texts::kUnsupported},
        Unreadable{"BrokenPng", "\x89PNG\r\n\x1a\nbroken", "image/png", texts::kUnreadable},
        Unreadable{"TextAsJpeg", "这不是图片", "image/jpeg", texts::kUnreadable},
        Unreadable{"HugePicture", huge_png_header(), "image/png", texts::kImageTooLarge},
        Unreadable{"BlankPicture", render_png({}, {400, 300, 150, 12}), "image/png", texts::kNoText},
        Unreadable{"BrokenPdf", "%PDF-1.7\nnot really", "application/pdf", texts::kUnreadable},
        Unreadable{"ZipWithoutDocument", zip_of({{"word/other.xml", "<x/>"}}), kDocx, texts::kUnreadable},
        Unreadable{"NoZip", "PK broken", kDocx, texts::kUnreadable},
        Unreadable{"EmptyWord", zip_of({{"word/document.xml", "<w:document><w:body/></w:document>"}}), kDocx,
                   texts::kNoText},
        Unreadable{"BlankText", " \r\n\t ", "text/plain", texts::kNoText},
        Unreadable{"TextWithNul", std::string("a\0b", 3), "text/plain", texts::kUnreadable}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Recognition, PlainTextInUtf8OrGb18030) {
  // The byte order mark is dropped, and both "\r\n" and a lone "\r" turn into a single "\n".
  EXPECT_EQ(extract_text("\xEF\xBB\xBF第一行\r\n第二行\r", "text/plain").text, "第一行\n第二行\n");
  // "借条" in GB18030, as Notepad on Chinese Windows saves it.
  EXPECT_EQ(extract_text("\xBD\xE8\xCC\xF5 100", "text/plain; charset=GBK").text, "借条 100");
}

}  // namespace
}  // namespace vemo::cloud::testing
