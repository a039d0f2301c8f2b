/*
 * Describes the widgets on offer and finds one by its kind. The descriptions are built anew on
 * each call, so their names are translated with whatever translator is installed at that moment.
 */
#include "widgets/VevuWidgets.hpp"

#include <QCoreApplication>

#include "inlets/widget/WidgetCapture.hpp"

namespace vevu::widgets {

QSize familySize(WidgetFamily family) {
    switch (family) {
        case WidgetFamily::systemSmall: return {160, 160};
        case WidgetFamily::systemMedium: return {344, 160};
    }
    // Reached only by a value outside the enumerators, which then gets the small size.
    return {160, 160};
}

VevuWidgetDescription QuickVevuWidget::description() {
    return {
        .kind = std::string(kind),
        .displayName = QCoreApplication::translate("QuickVevuWidget", "Quick Vevu"),
        .description = QCoreApplication::translate("QuickVevuWidget", "Vevu a thought from the desktop."),
        .supportedFamilies = {WidgetFamily::systemMedium},
        .link = WidgetCapture::captureURL(),
    };
}

VevuWidgetDescription VoiceVevuWidget::description() {
    return {
        .kind = std::string(kind),
        .displayName = QCoreApplication::translate("VoiceVevuWidget", "Voice Vevu"),
        .description = QCoreApplication::translate("VoiceVevuWidget", "Vevu a voice thought."),
        .supportedFamilies = {WidgetFamily::systemSmall},
        .link = WidgetCapture::voiceURL(),
    };
}

std::vector<VevuWidgetDescription> VevuWidgetsBundle::widgets() {
    // A new widget has to be added here to be found by widget(), which searches this list.
    return {QuickVevuWidget::description(), VoiceVevuWidget::description()};
}

std::optional<VevuWidgetDescription> VevuWidgetsBundle::widget(std::string_view kind) {
    for (VevuWidgetDescription& widget : widgets()) {
        // The list is a temporary that lives until the loop ends, so its element can be moved out
        // instead of copied.
        if (widget.kind == kind) return std::move(widget);
    }
    return std::nullopt;
}

}  // namespace vevu::widgets
