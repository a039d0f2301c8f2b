#include "editor/OpenableLink.hpp"

#include <QString>

#include <array>
#include <string>

#include "platform/url/LinkComponents.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu {

namespace {

const std::array<QLatin1String, 4> openedSchemes = {QLatin1String("http"), QLatin1String("https"),
                                                    QLatin1String("mailto"), QLatin1String("tel")};

}  // namespace

std::optional<QUrl> openableLink(std::string_view typed) {
    const std::string address = RichEditor::normalizedLink(typed);
    // The strict reading refuses what a lenient parser would repair (spaces,
    // controls, stray "%"), so the opener gets the address exactly as written.
    const std::optional<url::LinkComponents> parts = url::linkComponents(address);
    if (!parts) return std::nullopt;
    const QUrl link(QString::fromStdString(address), QUrl::StrictMode);
    if (!link.isValid()) return std::nullopt;
    // QUrl reads the scheme in lower case, as the opener will.
    const QString scheme = link.scheme();
    // A web address names its host: an empty field gives "https://", which
    // is nothing to open.
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (web && (!parts->host || parts->host->empty())) return std::nullopt;
    for (const QLatin1String opened : openedSchemes) {
        if (scheme == opened) return link;
    }
    return std::nullopt;
}

}  // namespace vevu
