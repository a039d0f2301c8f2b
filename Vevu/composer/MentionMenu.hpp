// The pop-up list of suggestions while a mention is typed: a tag after "#",
// a person after "@", a brain after "/". It shows the rows it is given,
// highlights the one at `selection`, scrolls a newly highlighted row to its
// middle and reports a click on a row. It computes no suggestions, reads no
// keys and places itself nowhere: its owner does all three (the capture
// field moves the highlight through the model).
//
// Its height follows its rows: n x 30 + 12 points, at most 176 (the rest
// scrolls); 44 with no rows, when it shows one line of text instead. The
// width is the owner's.
//
// Main thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"

class QScrollArea;
class QVBoxLayout;

namespace vevu {

class AppModel;
class MentionMenuRow;
class TextLabel;

class MentionMenu final : public QWidget {
public:
    static constexpr int rowPitch = 30;
    static constexpr int padding = 6;
    static constexpr int rowSpacing = 2;
    static constexpr int tallest = 176;
    static constexpr int emptyHeight = 44;
    static constexpr int cornerRadius = 10;
    // The width the capture composer gives it at most.
    static constexpr int composerWidth = 300;

    struct Values {
        std::vector<MentionChoice> choices;
        std::optional<ComposerToken> token;  // none: no mention is typed
        std::int64_t selection = 0;          // outside the rows: none highlighted
        // What a click does; none: the model inserts the row into the draft.
        std::function<void(const MentionChoice&)> onPick;
        // The text of an empty menu for a token; none: the menu's own.
        std::function<std::string(const ComposerToken&)> unmatchedCopy;
    };

    // The model serves the default pick only.
    explicit MentionMenu(AppModel& model, QWidget* parent = nullptr);

    // The capture composer's values: the model's rows for the mention at
    // the caret, its highlight, and no pick or empty text of its own.
    [[nodiscard]] static Values composerValues(const AppModel& model);

    // The menu's height for so many rows.
    [[nodiscard]] static int heightFor(std::size_t rows);

    void apply(Values values);
    [[nodiscard]] const Values& values() const noexcept { return values_; }

    [[nodiscard]] const std::vector<MentionMenuRow*>& rows() const noexcept { return rows_; }
    // The empty menu's text; empty while rows show.
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QScrollArea& scrollArea() const noexcept { return *scroll_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void styleIndicator();
    [[nodiscard]] bool needsRebuild(const Values& next) const;
    void rebuild();
    void highlight();
    void scrollToSelection();
    void pick(const MentionChoice& choice);

    AppModel& model_;
    Values values_;
    bool applied_ = false;
    QScrollArea* scroll_;
    QWidget* stack_;
    QVBoxLayout* stackLayout_;
    std::vector<MentionMenuRow*> rows_;
    TextLabel* empty_ = nullptr;
};

}  // namespace vevu
