/*
 * Turns saved placements and "--add" requests into card windows, and turns what the user does to
 * those cards back into a saved list. restore() and add() both build cards through place(), which
 * wires each card's actions to this host. Those actions come back through moved(), remove() and
 * add(), and each of them ends in save(). The cards_ vector is the shared state: save() derives
 * both the file and the autostart entry from it, so it must be up to date before save() runs.
 */
#include "widgets/WidgetHost.hpp"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <utility>

#include "platform/files/AtomicFile.hpp"
#include "platform/log/Log.hpp"
#include "widgets/VevuWidgetView.hpp"
#include "widgets/WidgetCard.hpp"

namespace vevu::widgets {

namespace {

constexpr log::Logger hostLog("widgets");
// The gap between new cards and from the screen's edge.
constexpr int spotMargin = 24;

QRect desktopArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

// A position on some screen: a card whose screen went (a monitor
// unplugged) comes back onto the primary one.
QPoint onSomeScreen(QPoint at, QSize size) {
    const QRect card(at, size);
    for (const QScreen* screen : QGuiApplication::screens()) {
        // A partial overlap is enough, so a card hanging over a screen edge keeps its place.
        if (screen->availableGeometry().intersects(card)) return at;
    }
    const QRect area = desktopArea();
    // std::clamp needs its upper bound at or above its lower one; the inner max ensures that when
    // the card is larger than the screen, which then sits at the left or top edge. On a 1280 by
    // 800 area at 0,0, a card 200 wide saved at x 3000 comes back at 1279 - 200 = 1079.
    return {std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())),
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height()))};
}

}  // namespace

std::optional<VevuWidgetDescription> widgetToAdd(const std::vector<std::string>& arguments) {
    // Testing i + 1 keeps the value's index in range, so an empty list or a trailing "--add" finds
    // nothing. An unknown name does not end the search: "--add x --add voice" still gives voice.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != "--add") continue;
        if (arguments[i + 1] == "quick") return QuickVevuWidget::description();
        if (arguments[i + 1] == "voice") return VoiceVevuWidget::description();
    }
    return std::nullopt;
}

// options_ is declared first in the class, so the members after it can read from it once the
// parameter has been moved away.
WidgetHost::WidgetHost(Options options)
    : options_(std::move(options)),
      placements_(options_.placementFile.empty() ? PlacementFile::defaultPath() : options_.placementFile),
      autostart_(options_.autostartFile.empty() ? AutostartEntry::defaultPath() : options_.autostartFile,
                 options_.program) {
    if (!options_.open) options_.open = [](const QUrl& link) { QDesktopServices::openUrl(link); };
}

// Defined here, where WidgetCard is a complete type, as destroying the unique_ptr elements
// requires.
WidgetHost::~WidgetHost() = default;

void WidgetHost::restore() {
    const PlacementRead read = placements_.read();
    for (const WidgetPlacement& placement : read.placements) {
        if (const std::optional<VevuWidgetDescription> widget = VevuWidgetsBundle::widget(placement.kind)) {
            place(*widget, onSomeScreen({placement.x, placement.y}, familySize(widget->family())));
        }
    }
}

bool WidgetHost::handleArguments(const std::vector<std::string>& arguments) {
    const std::optional<VevuWidgetDescription> widget = widgetToAdd(arguments);
    if (!widget) return false;
    add(*widget);
    return true;
}

WidgetCard& WidgetHost::add(const VevuWidgetDescription& widget) {
    WidgetCard& card = place(widget, nextFreeSpot(familySize(widget.family())));
    // place() does not save, so restore() can show several cards without writing out a
    // half-restored list.
    save();
    return card;
}

WidgetCard& WidgetHost::place(const VevuWidgetDescription& widget, QPoint at) {
    // Asked once and drawn once from the timeline's one entry, which the
    // card does not read: it never changes.
    VevuWidgetView* view = nullptr;
    options_.provider.timeline([&](const VevuWidgetTimeline& /*timeline*/) {
        ++providerRequests_;
        view = makeWidgetView(widget);
    });
    // The provider answers before it returns; a card still shows if not.
    if (view == nullptr) view = makeWidgetView(widget);
    // The card starts without actions because two of them capture a reference to it. It lives on
    // the heap, so that reference stays valid when cards_ grows.
    auto owned = std::make_unique<WidgetCard>(widget, view, WidgetCard::Actions{});
    WidgetCard& card = *owned;
    const QUrl link(QString::fromStdString(widget.link));
    card.setActions({
        .open = [this, link] { options_.open(link); },
        .moved = [this, &card](QPoint to) { moved(card, to); },
        .remove = [this, &card] { remove(card); },
        .add = [this](const VevuWidgetDescription& added) { add(added); },
    });
    card.move(at);
    card.show();
    cards_.push_back(std::move(owned));
    return card;
}

void WidgetHost::moved(WidgetCard& card, QPoint to) {
    card.move(to);
    save();
}

void WidgetHost::remove(WidgetCard& card) {
    const auto found =
        std::find_if(cards_.begin(), cards_.end(), [&](const auto& held) { return held.get() == &card; });
    // Cards are matched by address, and one no longer held is ignored.
    if (found == cards_.end()) return;
    std::unique_ptr<WidgetCard> going = std::move(*found);
    cards_.erase(found);
    going->hide();
    // The request can come from the card itself, so its deletion is left to the event loop.
    going.release()->deleteLater();
    save();
    if (cards_.empty() && options_.lastCardRemoved) options_.lastCardRemoved();
}

std::vector<WidgetCard*> WidgetHost::cards() const {
    std::vector<WidgetCard*> all;
    all.reserve(cards_.size());
    for (const auto& card : cards_) all.push_back(card.get());
    return all;
}

void WidgetHost::save() {
    std::vector<WidgetPlacement> placements;
    placements.reserve(cards_.size());
    for (const auto& card : cards_) placements.push_back({card->widget().kind, card->x(), card->y()});
    try {
        placements_.write(placements);
        // Skipped when the write above throws, leaving the autostart entry as it was; the cards
        // stay on screen either way.
        autostart_.set(!placements.empty());
    } catch (const files::FileError& error) {
        hostLog.error(std::string("could not save the placed cards: ") + error.what());
    }
}

QPoint WidgetHost::nextFreeSpot(QSize size) const {
    // Down the right edge of the primary screen, below the cards there.
    const QRect area = desktopArea();
    QPoint spot(std::max(area.left(), area.right() - spotMargin - size.width()), area.top() + spotMargin);
    // Moving down can run into a card already passed over, so the scan repeats until a whole pass
    // meets none. With cards 100 high, a spot at y 24 that is taken (bottom 123) moves to 123 + 1
    // + 24 = 148.
    for (bool clear = false; !clear;) {
        clear = true;
        for (const auto& card : cards_) {
            if (!card->geometry().intersects(QRect(spot, size))) continue;
            // Each step goes below a card: at most one step per card.
            spot.setY(card->geometry().bottom() + 1 + spotMargin);
            clear = false;
        }
    }
    // When the column is full, the new card overlaps others at the bottom instead of leaving the
    // screen.
    spot.setY(std::min(spot.y(), std::max(area.top(), area.bottom() - size.height())));
    return spot;
}

}  // namespace vevu::widgets
