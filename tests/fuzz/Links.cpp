// Links other programs ask the app to open and text pasted into the sign-in
// screen. A link's decoded parts are UTF-8; a sign-in token is never empty
// or padded, is found the same in the link pasted alone, and is what the
// deep link carries; a note link's page for the browser is a URL.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzSupport.hpp"
#include "identity/AuthLink.hpp"
#include "identity/DeepLink.hpp"
#include "platform/text/Utf.hpp"
#include "platform/url/LinkComponents.hpp"
#include "platform/url/Url.hpp"

using namespace vevu;

namespace {

bool isPadding(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

void checkComponents(std::string_view link) {
    const std::optional<url::LinkComponents> parts = url::linkComponents(link);
    if (!parts) return;
    fuzz::require(!parts->host || text::isValidUtf8(*parts->host), "a decoded host is UTF-8");
    fuzz::require(text::isValidUtf8(parts->path), "a decoded path is UTF-8");
    for (const url::QueryItem& item : parts->queryItems()) {
        fuzz::require(item.name.size() <= link.size(), "a query item's name lies within the link");
    }
    (void)parts->firstQueryValue("token");
}

void checkSignIn(std::string_view link) {
    const std::optional<std::string> token = AuthLink::token(link);
    if (token) {
        fuzz::require(!token->empty(), "a sign-in token is never empty");
        fuzz::require(!isPadding(token->front()) && !isPadding(token->back()), "a sign-in token is trimmed");
        if (!link.empty() && !isPadding(link.front()) && !isPadding(link.back())) {
            fuzz::require(AuthLink::tokenFromPasted(link) == token, "a pasted sign-in link gives its token");
        }
    }
    if (const std::optional<std::string> pasted = AuthLink::tokenFromPasted(link)) {
        fuzz::require(!pasted->empty(), "a pasted token is never empty");
    }

    const std::optional<DeepLink> deep = DeepLink::parse(link);
    if (!deep) return;
    if (const auto* auth = std::get_if<DeepLink::Auth>(&deep->value)) {
        fuzz::require(token && auth->token == *token, "a deep sign-in link carries the link's token");
    }
    if (const auto* note = std::get_if<DeepLink::Note>(&deep->value)) {
        fuzz::require(!note->noteId.empty(), "a note link names a note");
        static const url::Url origin = *url::Url::parse("https://vevu.example");
        const url::Url page = DeepLink::webURL(note->noteId, origin);
        fuzz::require(url::Url::parse(page.text()).has_value(), "a note's page for the browser is a URL");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view link = fuzz::asText(data, size);
    checkComponents(link);
    checkSignIn(link);
    return 0;
}
