// What a thought card shows inside its frame, top to bottom: the title (or
// "Untitled") with a pin when pinned, up to three lines of preview, a row of
// attachment kinds, and a bottom row of brain, tag and person chips and the
// open-todo summary, with the date line at its trailing end. What the user
// searched for is marked in the title and the preview.
//
// The chips are buttons only when the caller gives `open`: a click calls it
// with the chip's stream. `open` may set new values on this very card; the
// old chips go once their click is over. The app's card reads the whole
// card as one element, labelled with spokenLabel().
//
// The texts are written from the card's clock when the card is made and
// each time its owner sets new values; nothing updates on its own.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/CardClock.hpp"
#include "kit/ThoughtCardText.hpp"

class QVBoxLayout;

namespace vevu {

class SymbolView;
class TextLabel;

struct ThoughtCardValues {
    Note note;
    bool pinned = false;
    std::optional<Brain> brain{};
    std::vector<Tag> tags{};           // in the order shown
    std::vector<CardPerson> people{};  // in the order shown
    std::vector<FileSummary> files{};  // one per attachment kind
    std::function<void(const StreamScope&)> open{};
    std::optional<std::string> highlight{};  // kept trimmed of spaces and line ends
    std::optional<ThoughtTodoCount> todos{};
};

class ThoughtCardContent : public QWidget, public ThoughtCardText {
public:
    explicit ThoughtCardContent(ThoughtCardValues values, CardClock clock = systemCardClock(),
                                QWidget* parent = nullptr);

    // Shows other values (or the same at a later moment).
    void setValues(ThoughtCardValues values);
    [[nodiscard]] const ThoughtCardValues& values() const { return values_; }

    // accessibilityText of the values, at the clock's moment.
    [[nodiscard]] QString spokenLabel() const;

    [[nodiscard]] TextLabel& title() const { return *parts_.title; }
    // Hidden unless pinned.
    [[nodiscard]] SymbolView& pin() const { return *parts_.pin; }
    // Hidden when the note has no preview.
    [[nodiscard]] TextLabel& preview() const { return *parts_.preview; }
    // Hidden without files.
    [[nodiscard]] QWidget& files() const { return *parts_.files; }
    // The chips and the todo label, in a wrapping row.
    [[nodiscard]] QWidget& chips() const { return *parts_.chips; }
    [[nodiscard]] TextLabel& date() const { return *parts_.date; }

    static constexpr int rowSpacing = 8;
    static constexpr int fileSpacing = 10;
    static constexpr double chipSpacing = 6;
    static constexpr int dateGap = 8;
    static constexpr int previewLines = 3;

private:
    struct Parts {
        QWidget* body = nullptr;
        TextLabel* title = nullptr;
        SymbolView* pin = nullptr;
        TextLabel* preview = nullptr;
        QWidget* files = nullptr;
        QWidget* chips = nullptr;
        TextLabel* date = nullptr;
    };

    void showValues();
    [[nodiscard]] Parts makeBody(const CardMoment& moment) const;
    [[nodiscard]] QWidget* makeHeader(Parts& parts) const;
    [[nodiscard]] QWidget* makeFiles() const;
    [[nodiscard]] QWidget* makeBottomRow(Parts& parts, const CardMoment& moment) const;
    [[nodiscard]] QWidget* makeChips(const CardMoment& moment) const;

    ThoughtCardValues values_;
    CardClock clock_;
    QVBoxLayout* frame_;
    Parts parts_;
};

}  // namespace vevu
