/*
 * Draws understood chips, alone and as a set, each from a text and a symbol name, in a plain
 * horizontal layout that does not wrap as the composer's row does.
 */
#include <QHBoxLayout>

#include <memory>

#include "Vevu/composer/UnderstoodChip.hpp"
#include "gallery/Gallery.hpp"

namespace {

std::unique_ptr<QWidget> row(std::initializer_list<std::pair<const char*, const char*>> chips) {
    auto widget = std::make_unique<QWidget>();
    // The layout belongs to the widget, so the chips added to it become the widget's children and
    // are deleted with it.
    auto* layout = new QHBoxLayout(widget.get());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(6);
    for (const auto& [text, symbol] : chips) {
        layout->addWidget(new vevu::UnderstoodChip(QString::fromUtf8(text), QString::fromUtf8(symbol)));
    }
    return widget;
}

vevu::gallery::Samples understoodChipSamples() {
    return {
        {"single",
         [] {
             return row({{"#work", "tag"}});
         }},
        {"draft",
         [] {
             return row({{"Todo", "checklist"},
                         {"@Mia", "person.badge.plus"},
                         {"Tomorrow 9:00 AM", "calendar"},
                         {"Every week", "repeat"}});
         }},
    };
}

const vevu::gallery::Family family("UnderstoodChip", understoodChipSamples);

}  // namespace
