// The host of the placed cards: it restores them from the placement list,
// places new ones, moves and removes them as the user asks, saves the list
// after each change and keeps the autostart entry while any card is placed.
// For each card placed it asks the provider once and draws the card once.
//
//     WidgetHost host(std::move(options));   // the opener, the files, the program
//     host.restore();
//     host.handleArguments({"--add", "voice"});
#pragma once

#include <QObject>
#include <QPoint>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "widgets/AutostartEntry.hpp"
#include "widgets/VevuWidgetProvider.hpp"
#include "widgets/VevuWidgets.hpp"
#include "widgets/WidgetPlacements.hpp"

namespace vevu::widgets {

class WidgetCard;

class WidgetHost final : public QObject {
public:
    struct Options {
        // Opens a card's link; QDesktopServices::openUrl when empty.
        std::function<void(const QUrl&)> open;
        // The placement file and the autostart entry; the defaults below
        // $XDG_CONFIG_HOME when empty.
        std::filesystem::path placementFile;
        std::filesystem::path autostartFile;
        // The host's own path, the autostart entry's command.
        std::filesystem::path program;
        // Runs once the last card is removed; nothing when empty.
        std::function<void()> lastCardRemoved;
        VevuWidgetProvider provider;
    };

    explicit WidgetHost(Options options);
    ~WidgetHost() override;

    // Shows the cards of the placement list (replacing a faulty list).
    void restore();
    // What a start of the host asks: "--add quick|voice" places a card;
    // anything else is left alone. True when the arguments named a card.
    bool handleArguments(const std::vector<std::string>& arguments);
    // Places a card of the widget at the next free spot and saves.
    WidgetCard& add(const VevuWidgetDescription& widget);
    void remove(WidgetCard& card);

    [[nodiscard]] std::vector<WidgetCard*> cards() const;
    // How often the provider was asked, for each card placed.
    [[nodiscard]] int providerRequests() const noexcept { return providerRequests_; }

private:
    WidgetCard& place(const VevuWidgetDescription& widget, QPoint at);
    void moved(WidgetCard& card, QPoint to);
    void save();
    [[nodiscard]] QPoint nextFreeSpot(QSize size) const;

    Options options_;
    PlacementFile placements_;
    AutostartEntry autostart_;
    std::vector<std::unique_ptr<WidgetCard>> cards_;
    int providerRequests_ = 0;
};

// The widget a "--add" argument names: "quick" or "voice".
[[nodiscard]] std::optional<VevuWidgetDescription> widgetToAdd(const std::vector<std::string>& arguments);

}  // namespace vevu::widgets
