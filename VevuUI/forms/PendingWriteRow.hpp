// One AI write waiting for the vault: what it does, a short detail when it
// has one, the brain's name and how long ago it was queued, and a Discard
// button. Assistive technology reads the row as one element, its texts
// joined, with a "Discard" action.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "kit/AccessibleControl.hpp"
#include "kit/CardClock.hpp"
#include "mcp/MCPPendingWrite.hpp"

class QPushButton;

namespace vevu {

class TextLabel;

class PendingWriteRow : public QWidget, public AccessibleControl {
public:
    static constexpr int lineSpacing = 2;
    static constexpr int detailLines = 2;

    // `brain` is the name of the write's brain, absent when none is known.
    // `discard` runs from the event loop, after the click.
    PendingWriteRow(const MCPPendingWrite& write, std::optional<std::string> brain, const CardMoment& moment,
                    std::function<void()> discard, QWidget* parent = nullptr);

    // The brain's name and the relative time, the present ones joined with
    // " · ".
    [[nodiscard]] static QString caption(const MCPPendingWrite& write, const std::optional<std::string>& brain,
                                         const CardMoment& moment);

    [[nodiscard]] TextLabel& actionLabel() const { return *action_; }
    // Null without a detail.
    [[nodiscard]] TextLabel* detailLabel() const { return detail_; }
    [[nodiscard]] TextLabel& captionLabel() const { return *caption_; }
    [[nodiscard]] QPushButton& discardButton() const { return *discardButton_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

private:
    void discardSoon();

    TextLabel* action_;
    TextLabel* detail_ = nullptr;
    TextLabel* caption_;
    QPushButton* discardButton_;
    std::function<void()> discard_;
};

}  // namespace vevu
