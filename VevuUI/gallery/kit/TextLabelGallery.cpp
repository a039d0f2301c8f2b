/*
 * Builds text labels at one fixed width, so that wrapping and cutting off can be compared between
 * samples. Each sample calls a shared helper with its text, style, colour role and line limit, and
 * gets back a widget it owns. The long sentence is reused under different limits, so those
 * pictures differ by the limit and the style alone.
 */
#include <memory>

#include "gallery/Gallery.hpp"
#include "kit/TextLabel.hpp"

namespace {

constexpr int sampleWidth = 220;

// Defined above family, so it is initialised before that object is constructed.
const QString longText = QStringLiteral(
    "Call Mia about the venue, then send the guest list to Sam before Friday so the caterer can confirm numbers.");

std::unique_ptr<QWidget> label(const QString& text, vevu::TextStyle style, vevu::ColorRole role,
                               std::optional<int> lineLimit) {
    auto widget = std::make_unique<vevu::TextLabel>(text, style, role);
    // An empty optional means no limit, so the label may use as many lines as the text needs.
    widget->setLineLimit(lineLimit);
    widget->setFixedWidth(sampleWidth);
    return widget;
}

vevu::gallery::Samples textLabelSamples() {
    using vevu::ColorRole;
    using vevu::TextStyle;
    return {
        {"plain", [] { return label(QStringLiteral("Plan the offsite"), TextStyle::headline, ColorRole::primary, 1); }},
        {"wrapped", [] { return label(longText, TextStyle::body, ColorRole::primary, std::nullopt); }},
        {"twoLines", [] { return label(longText, TextStyle::body, ColorRole::primary, 2); }},
        {"oneLine", [] { return label(longText, TextStyle::footnote, ColorRole::secondary, 1); }},
        {"markupAsTyped", [] { return label(QStringLiteral("<b>x</b> & R&D"), TextStyle::body, ColorRole::label, 1); }},
        {"highlighted",
         [] {
             auto widget = label(longText, TextStyle::callout, ColorRole::secondary, 3);
             // label() returns the base type. The cast back is valid because label() creates
             // nothing but a TextLabel.
             auto* text = static_cast<vevu::TextLabel*>(widget.get());
             text->setHighlights(
                 {{5, 3, ColorRole::accentText, QFont::Bold}, {60, 3, ColorRole::indigo, std::nullopt}});
             return widget;
         }},
    };
}

const vevu::gallery::Family family("TextLabel", textLabelSamples);

}  // namespace
