// One file of a thought in its detail: the kind's symbol, the file's line
// ("report.pdf · 2 KB", "Recording · 0:07"), a Play button for a recording
// that can be played, and a recording's transcript, selectable. Kept by the
// detail's list of files and shown anew with each change (setItem).
#pragma once

#include <QWidget>

#include <functional>
#include <string>

#include "Vevu/model/state/AttachmentSummary.hpp"

class QHBoxLayout;

namespace vevu {

class IconTextButton;
class SymbolView;
class TextLabel;
class ThoughtDetailText;

class AttachmentRow : public QWidget {
public:
    // `play` runs from the event loop with the item's id after a click on
    // Play.
    explicit AttachmentRow(std::function<void(const std::string&)> play, QWidget* parent = nullptr);

    void setItem(const AttachmentSummary& item);
    [[nodiscard]] const AttachmentSummary& item() const { return item_; }

    // The full-width divider under every row but the last.
    void setDividerBelow(bool shown);
    [[nodiscard]] bool hasDividerBelow() const { return dividerBelow_; }

    [[nodiscard]] QString titleText() const;
    [[nodiscard]] QString iconName() const;
    // Null when the item cannot be played.
    [[nodiscard]] IconTextButton* playButton() const;
    [[nodiscard]] const ThoughtDetailText& transcript() const { return *transcript_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showIcon();
    void applyMargins();

    std::function<void(const std::string&)> play_;
    AttachmentSummary item_;
    bool dividerBelow_ = false;
    QHBoxLayout* line_;
    SymbolView* icon_ = nullptr;
    TextLabel* title_;
    IconTextButton* playButton_;
    ThoughtDetailText* transcript_;
};

}  // namespace vevu
