// The two desktop widgets the host can place: what each is called, what it
// says of itself in the "Add Widget" menu, the one size it comes in and the
// link its whole card opens. The cards read nothing; they only open the app.
#pragma once

#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::widgets {

// The sizes a widget may come in; each widget offers exactly one.
enum class WidgetFamily { systemSmall, systemMedium };

// The card's size in a family, in points.
[[nodiscard]] QSize familySize(WidgetFamily family);

// The host's measures where the desktop leaves them to it.
struct WidgetMetrics {
    static constexpr int cornerRadius = 20;
    static constexpr int defaultPadding = 16;
};

struct VevuWidgetDescription {
    std::string kind;  // names the placed card in the placement list
    QString displayName;
    QString description;
    std::vector<WidgetFamily> supportedFamilies;
    std::string link;  // the whole card opens it

    [[nodiscard]] WidgetFamily family() const { return supportedFamilies.front(); }
};

// The quick-capture widget: "vevu://capture", medium only.
struct QuickVevuWidget {
    static constexpr std::string_view kind = "QuickVevuWidget";
    [[nodiscard]] static VevuWidgetDescription description();
};

// The voice-capture widget: "vevu://voice", small only.
struct VoiceVevuWidget {
    static constexpr std::string_view kind = "VoiceVevuWidget";
    [[nodiscard]] static VevuWidgetDescription description();
};

// Every widget the host offers, the quick one first.
struct VevuWidgetsBundle {
    [[nodiscard]] static std::vector<VevuWidgetDescription> widgets();
    // The widget of a kind; none for any other text.
    [[nodiscard]] static std::optional<VevuWidgetDescription> widget(std::string_view kind);
};

}  // namespace vevu::widgets
