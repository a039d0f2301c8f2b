/*
 * Describes the web-only settings pages through one constant table. A WebSettings holds just its
 * enum value, which serves as the index into the table, and the raw value, path, title and symbol
 * are all looked up there. The order of the table and of the enum must therefore change together.
 */
#include "identity/WebSettings.hpp"

#include <string>

#include "identity/ServiceHosts.hpp"

namespace vevu {
namespace {

// All four fields have the same type and are filled by position, so two swapped texts would still
// compile.
struct PageFacts {
    std::string_view rawValue;
    std::string_view path;
    std::string_view title;
    std::string_view systemImage;
};

// In the order of WebSettings::Page.
constexpr std::array<PageFacts, 5> kPages{{
    {"brains", "/settings/brains", "Brains & tags", "square.stack"},
    {"templates", "/todos/templates", "Todo templates", "checklist"},
    {"calendars", "/settings/calendars", "Calendars & mail", "calendar"},
    {"integrations", "/settings/integrations", "Todoist and Pocket", "arrow.triangle.2.circlepath"},
    {"mcp", "/settings/mcp", "Hosted MCP", "point.3.connected.trianglepath.dotted"},
}};

// An enum value beyond the table makes at() throw inside a noexcept function, which ends the
// program.
const PageFacts& factsOf(WebSettings page) noexcept { return kPages.at(static_cast<std::size_t>(page.page())); }

}  // namespace

std::optional<WebSettings> WebSettings::fromRawValue(std::string_view text) noexcept {
    for (const WebSettings page : allCases()) {
        if (page.rawValue() == text) return page;
    }
    return std::nullopt;
}

const std::array<WebSettings, 5>& WebSettings::allCases() noexcept {
    static constexpr std::array<WebSettings, 5> pages{brains, templates, calendars, integrations, mcp};
    return pages;
}

const std::array<WebSettings, 2>& WebSettings::listed() noexcept {
    static constexpr std::array<WebSettings, 2> pages{calendars, integrations};
    return pages;
}

// Built on the first call and shared afterwards. If the origin check throws, nothing is stored and
// the next call tries again.
const url::Url& WebSettings::releaseNotesURL() {
    // The support origin is checked where it is read; a path on it always
    // resolves.
    static const url::Url notes =
        hosts::originFromSetting(hosts::supportOrigin).resolve("/release-notes?tags=iOS%2FiPadOS").value();
    return notes;
}

std::string_view WebSettings::rawValue() const noexcept { return factsOf(*this).rawValue; }
std::string_view WebSettings::path() const noexcept { return factsOf(*this).path; }
std::string_view WebSettings::title() const noexcept { return factsOf(*this).title; }
std::string_view WebSettings::systemImage() const noexcept { return factsOf(*this).systemImage; }

// The leading slash is dropped before appending, so "/settings/mcp" is added as "settings/mcp".
url::Url WebSettings::url(const url::Url& webOrigin) const {
    // One component holding "/": the page's levels below the origin.
    return webOrigin.appendingPathComponent(path().substr(1));
}

}  // namespace vevu
