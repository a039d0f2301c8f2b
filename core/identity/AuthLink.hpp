// The one-time sign-in token of an e-mailed sign-in link, found in a link the
// app was asked to open or in text the user pasted into the sign-in screen.
// The token is a secret: it is handed to the sign-in call and never logged
// or put into an error text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vevu::AuthLink {

// The value of the link's first query item named exactly "token", trimmed of
// spaces and line ends (nothing when empty), when the link is a sign-in link:
// - in the app's scheme (exactly "vevu"): the host is "auth" or "link", or
//   the path with its "/"s trimmed from both ends is "auth/link" or "link"
//   (vevu://auth/link?, vevu://link?, vevu:///auth/link?);
// - any other scheme, or none: that trimmed path is "auth/link", whatever
//   the host.
// Nothing for a text that is no link (url::linkComponents).
[[nodiscard]] std::optional<std::string> token(std::string_view link);

// The token in pasted text: the whole text trimmed when it is a sign-in
// link; else the first run of the text matching
// https://[^\s]+/auth/link\?token=[^\s&]+ read as a link, so a link inside a
// sentence or a mail is found, the token being the first query item and
// ending at white space or "&". Linear in the text's length.
[[nodiscard]] std::optional<std::string> tokenFromPasted(std::string_view pasted);

}  // namespace vevu::AuthLink
