#pragma once
// One request of the page's http.fetch, read strictly from its arguments, and the fetch standard's
// rules for the request that follows a redirect.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/assets/app_config.h"
#include "shell/glib_handle.h"
#include "lib/result.h"

namespace vemo::shell {

struct FetchRequest {
  std::string method;
  UriHandle url;  // in scope: checked before anything is sent
  std::vector<std::pair<std::string, std::string>> headers;  // the page's, minus those the transport owns
  BytesHandle body;                                            // null: no body
};

// Reads the arguments of http.fetch. The failure is the text the page receives: an argument error,
// or the scope refusal "不允许访问该地址：{url}".
Result<FetchRequest> read_fetch_request(const nlohmann::json& args, const Origin& api, const Origin& object_store);

std::string scope_refusal_text(std::string_view url);

// 301, 302, 303, 307 and 308 are followed (with a Location); every other status is the answer.
bool is_followed_redirect(unsigned status);

// Turns the request into the next hop to `next` after a redirect answer of `status`: 303 (unless
// HEAD) and 301/302 after POST become a GET without body; Authorization is dropped when the hop
// leaves the request's origin.
void apply_redirect(FetchRequest& request, unsigned status, UriHandle next);

}  // namespace vemo::shell
