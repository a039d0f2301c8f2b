// Every text style, and the fixed-pitch font, one line each.
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "gallery/Gallery.hpp"
#include "kit/TextLabel.hpp"

namespace {

// The styles are listed by hand, so a new one appears here only after it is added to this array
// with its name.
std::unique_ptr<QWidget> styleSheet() {
    using vevu::TextStyle;
    const std::pair<TextStyle, const char*> styles[] = {
        {TextStyle::title3, "Title 3"},  {TextStyle::headline, "Headline"},       {TextStyle::body, "Body"},
        {TextStyle::callout, "Callout"}, {TextStyle::subheadline, "Subheadline"}, {TextStyle::footnote, "Footnote"},
        {TextStyle::caption, "Caption"}, {TextStyle::caption2, "Caption 2"},
    };
    auto sheet = std::make_unique<QWidget>();
    auto* column = new QVBoxLayout(sheet.get());
    column->setContentsMargins(0, 0, 0, 0);
    for (const auto& [style, name] : styles) {
        // fromLatin1 is enough for the ASCII names. The middle dot stays in QStringLiteral, since
        // reading its UTF-8 bytes as Latin-1 would give two characters.
        column->addWidget(new vevu::TextLabel(QString::fromLatin1(name) + QStringLiteral(" · Vevu 123"), style));
    }
    // Fixed pitch is a switch on a label and not a style of its own, so this line is added outside
    // the loop.
    auto* mono = new vevu::TextLabel(QStringLiteral("Monospaced · 0123456789"), TextStyle::footnote);
    mono->setMonospaced(true);
    column->addWidget(mono);
    return sheet;
}

vevu::gallery::Samples textStyleSamples() { return {{"all", styleSheet}}; }

const vevu::gallery::Family family("TextStyles", textStyleSamples);

}  // namespace
