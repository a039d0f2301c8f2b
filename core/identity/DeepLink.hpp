// What an opened link asks of the app. Links arrive in the app's own scheme
// ("vevu://notes/note-1"), as web links on the product's web origin, and as
// sign-in links; any program can open one, so a link is outside input and
// anything but a well-formed URI reference is refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/url/QueryItems.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

struct DeepLink {
    // An e-mailed sign-in link; the token is trimmed, never empty, and a
    // secret.
    struct Auth {
        std::string token;
        friend bool operator==(const Auth&, const Auth&) = default;
    };
    // A request to capture the text (possibly empty).
    struct Capture {
        std::string text;
        friend bool operator==(const Capture&, const Capture&) = default;
    };
    // A link to one note; the id is never empty.
    struct Note {
        std::string noteId;
        friend bool operator==(const Note&, const Note&) = default;
    };
    // A public page of the product, to be shown in the browser.
    struct Web {
        url::Url link;
        friend bool operator==(const Web&, const Web&) = default;
    };
    // The subscribe page.
    struct Subscribe {
        friend bool operator==(const Subscribe&, const Subscribe&) = default;
    };

    std::variant<Auth, Capture, Note, Web, Subscribe> value;

    friend bool operator==(const DeepLink&, const DeepLink&) = default;

    // The query item "web=1": a note link that carries it was made for the
    // browser and is not opened in the app.
    [[nodiscard]] static url::QueryItem webOnlyQuery();

    // What the link asks, in this order:
    // 1. a sign-in link (AuthLink::token) is `Auth`, whatever its route;
    // 2. the route's parts are the host when the scheme is "vevu" (any case)
    //    and the host is not empty, then the decoded path's non-empty
    //    "/"-separated pieces; without parts, nothing;
    // 3. by the first part, lower-cased:
    //    "capture": `Capture` with the first "text" item's value, else "";
    //    "subscribe": `Subscribe`;
    //    "notes": `Note` with the second part percent-decoded once more
    //      (kept as it is when that fails); nothing without a second part or
    //      when the query holds webOnlyQuery;
    //    "s", "b", "site": `Web` with the link as given, for an http or https
    //      link with a host only;
    //    anything else: nothing.
    [[nodiscard]] static std::optional<DeepLink> parse(std::string_view link);

    // The note's page for the browser: web origin + "/notes/" + the id, each
    // "/"-separated piece of the id percent-encoded as a path segment, with
    // the query "web=1" in place of any other. The origin itself when that
    // is no URL.
    [[nodiscard]] static url::Url webURL(std::string_view noteId, const url::Url& webOrigin);
};

// The alert shown when a note link points to a note this computer does not
// have.
namespace MissingLinkedNote {
inline constexpr std::string_view title = "This thought isn't on this device";
inline constexpr std::string_view message = "It may not have synced to this device yet, or it's in another account.";
inline constexpr std::string_view openOnWeb = "Open on the web";
}  // namespace MissingLinkedNote

}  // namespace vevu
