#pragma once
// Form posts to the object store as the web client makes them: the credential's fields in their order,
// "file" last.

#include <libsoup/soup.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace vemo::cloud::testing {

struct Form {
  std::vector<std::pair<std::string, std::string>> fields;
  std::string file;
  bool file_last = true;
  std::string filename = "起诉状.pdf";
  std::string content_type = "application/pdf";
  std::string origin;  // sent as the Origin header when set, as a browser page does
};

inline Form form_of(const json& credential, std::string file) {
  Form f;
  for (auto it = credential["fields"].begin(); it != credential["fields"].end(); ++it) {
    f.fields.emplace_back(it.key(), it.value().get<std::string>());
  }
  f.file = std::move(file);
  return f;
}

inline Reply post_form(const std::string& url, const Form& form) {
  SoupMultipart* mp = soup_multipart_new(SOUP_FORM_MIME_TYPE_MULTIPART);
  GBytes* data = g_bytes_new(form.file.data(), form.file.size());
  auto add_file = [&] {
    soup_multipart_append_form_file(mp, "file", form.filename.c_str(), form.content_type.c_str(), data);
  };
  if (!form.file_last) add_file();
  for (const auto& [name, value] : form.fields) soup_multipart_append_form_string(mp, name.c_str(), value.c_str());
  if (form.file_last) add_file();
  g_bytes_unref(data);
  SoupMessage* m = soup_message_new_from_multipart(url.c_str(), mp);
  soup_multipart_free(mp);
  if (!form.origin.empty()) {
    soup_message_headers_replace(soup_message_get_request_headers(m), "Origin", form.origin.c_str());
  }
  SoupSession* session = soup_session_new_with_options("timeout", 60, nullptr);
  GError* error = nullptr;
  GBytes* answer = soup_session_send_and_read(session, m, nullptr, &error);
  Reply r;
  if (answer) {
    r = reply_of(m, answer);
    g_bytes_unref(answer);
  }
  g_clear_error(&error);
  g_object_unref(m);
  g_object_unref(session);
  return r;
}

// The text of the first Message element of an XML failure.
inline std::string xml_message_of(const Reply& r) {
  size_t a = r.body.find("<Message>");
  size_t b = r.body.find("</Message>");
  if (a == std::string::npos || b == std::string::npos) return {};
  return r.body.substr(a + 9, b - a - 9);
}

}  // namespace vemo::cloud::testing
