// Which links of a note the system's URL opener may be handed. Note text
// arrives from shared brains, mail and AI writes, so its links are outside
// input: only web, mail and phone addresses open, and a crafted "file:" or
// custom-scheme link never starts a local handler.
#pragma once

#include <QUrl>

#include <optional>
#include <string_view>

namespace vevu {

// The address a link as typed opens ("https://" in front when it has no
// scheme), when it forms a URL in http or https with a host, mailto or tel;
// none for any other scheme and for text that is no URL.
[[nodiscard]] std::optional<QUrl> openableLink(std::string_view typed);

}  // namespace vevu
