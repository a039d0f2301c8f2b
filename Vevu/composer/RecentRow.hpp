// One row of the recent list: the thought's brain mark (or the plain brain
// glyph), its title and age, a one-line preview, and a meta line with the
// first three tags, the count of the others and the attachments label. The
// whole padded row is one button that opens the thought; assistive
// technology reads it as one element with the row's label.
//
// A row is kept by the list for as long as its thought is listed and shown
// anew with each change (show), so a focused row keeps its focus.
#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/AccessibleControl.hpp"
#include "model/Brain.hpp"

class QBoxLayout;
class QHBoxLayout;

namespace vevu {

class TextLabel;

// What a row shows, worked out by the list on each evaluation.
struct RecentRowFacts {
    std::string title;  // the shown title
    std::string age;
    std::optional<std::string> preview;
    std::optional<Brain> brain;
    std::vector<std::string> tagNames;  // all of them, in the catalog's order
    std::optional<std::string> attachmentsLabel;
    std::string accessibleLabel;

    friend bool operator==(const RecentRowFacts&, const RecentRowFacts&) = default;
};

class RecentRow : public QAbstractButton, public AccessibleControl {
public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 8;
    static constexpr int markSize = 20;
    // Where the divider below the row starts.
    static constexpr int dividerIndent = 40;
    static const QString hint;

    // `open` runs from the event loop after a click, Space or Return.
    explicit RecentRow(std::function<void()> open, QWidget* parent = nullptr);

    void setFacts(const RecentRowFacts& facts);
    [[nodiscard]] const RecentRowFacts& facts() const { return facts_; }

    // The divider under every row but the last.
    void setDividerBelow(bool shown);
    [[nodiscard]] bool hasDividerBelow() const { return dividerBelow_; }

    // The texts of the meta line, in order ("#plans", "+2", "1 image").
    [[nodiscard]] std::vector<std::string> metaTexts() const;
    // Whether the leading mark is the brain's own (else the plain glyph).
    [[nodiscard]] bool showsBrainMark() const { return facts_.brain.has_value(); }
    [[nodiscard]] const TextLabel& titleLabel() const { return *title_; }
    [[nodiscard]] const TextLabel& previewLabel() const { return *preview_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMark();
    void showMeta();
    void applyMargins();

    std::function<void()> open_;
    RecentRowFacts facts_;
    bool dividerBelow_ = false;

    QWidget* body_;  // everything the row shows; the row takes its clicks
    QHBoxLayout* layout_;
    QBoxLayout* markSlot_;
    QWidget* mark_ = nullptr;
    TextLabel* title_;
    TextLabel* age_;
    TextLabel* preview_;
    QWidget* meta_;
    QHBoxLayout* metaLayout_;
};

}  // namespace vevu
