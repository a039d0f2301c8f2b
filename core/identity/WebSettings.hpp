// The settings pages that live on the web app only, which the app's settings
// screens open in the browser.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/url/Url.hpp"

namespace vevu {

class WebSettings {
public:
    enum Page {
        brains,
        templates,
        calendars,
        integrations,
        mcp,
    };

    constexpr WebSettings(Page page) noexcept : page_(page) {}  // NOLINT: a page is a WebSettings

    // The page written exactly (case-sensitively) as its raw value; nothing
    // for any other text ("Brains" included).
    [[nodiscard]] static std::optional<WebSettings> fromRawValue(std::string_view text) noexcept;

    // Every page, in the order of Page.
    [[nodiscard]] static const std::array<WebSettings, 5>& allCases() noexcept;
    // The pages offered as a list of web links: calendars, integrations.
    [[nodiscard]] static const std::array<WebSettings, 2>& listed() noexcept;
    // The support site's release notes: the support origin +
    // "/release-notes?tags=iOS%2FiPadOS", made once.
    [[nodiscard]] static const url::Url& releaseNotesURL();

    [[nodiscard]] constexpr Page page() const noexcept { return page_; }
    // "brains", "templates", "calendars", "integrations", "mcp".
    [[nodiscard]] std::string_view rawValue() const noexcept;
    [[nodiscard]] std::string_view id() const noexcept { return rawValue(); }
    // On the web app: "/settings/<raw value>", but "/todos/templates".
    [[nodiscard]] std::string_view path() const noexcept;
    // The title beside the page's link.
    [[nodiscard]] std::string_view title() const noexcept;
    // The symbol beside the title.
    [[nodiscard]] std::string_view systemImage() const noexcept;
    // web origin + path.
    [[nodiscard]] url::Url url(const url::Url& webOrigin) const;

    friend constexpr bool operator==(WebSettings, WebSettings) noexcept = default;

private:
    Page page_;
};

}  // namespace vevu

template <>
struct std::hash<vevu::WebSettings> {
    std::size_t operator()(vevu::WebSettings page) const noexcept {
        return std::hash<int>{}(static_cast<int>(page.page()));
    }
};
