// The chip of one link of a thought or a todo: a tag ("#" and its name), a
// brain (its mark and name) or a person (an initial badge and the name), on
// a capsule tinted by the brain's colour or else by the kind's, stronger when
// selected, with a check mark in front. Assistive technology reads the kind
// and the name ("Tag plans") and the selected state. It clicks only when its
// owner gives it an action (kit/ChipButton.hpp).
#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

#include "kit/ChipButton.hpp"
#include "kit/TokenKind.hpp"
#include "model/Brain.hpp"

namespace vevu {

class TokenChip : public ChipButton {
public:
    // Field by field: `brain` is present only on a brain chip made from a
    // brain.
    TokenChip(QString name, TokenKind kind, std::optional<Brain> brain, bool selected, QWidget* parent = nullptr);

    // A brain's chip, named by the brain.
    [[nodiscard]] static std::unique_ptr<TokenChip> forBrain(const Brain& brain, bool selected);
    [[nodiscard]] static std::unique_ptr<TokenChip> forTag(const QString& tag, bool selected);
    [[nodiscard]] static std::unique_ptr<TokenChip> forPerson(const QString& person, bool selected);

    [[nodiscard]] const QString& name() const { return name_; }
    [[nodiscard]] TokenKind kind() const { return kind_; }
    [[nodiscard]] const std::optional<Brain>& brain() const { return brain_; }

    [[nodiscard]] bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    // The capsule's colour in the chip's appearance, before its opacity: the
    // brain's colour when it parses, else the kind's.
    [[nodiscard]] QColor tint() const;

    // The letter on a person's badge: the name's first character upper-cased
    // (empty for an empty name).
    [[nodiscard]] QString badgeLetter() const;

protected:
    [[nodiscard]] std::vector<QSizeF> itemSizes() const override;
    [[nodiscard]] QString accessibleLabel() const override;
    [[nodiscard]] bool isChipSelected() const override { return selected_; }
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Item { check, mark, badge, text };
    struct SizedItem {
        Item item;
        QSizeF size;
    };
    [[nodiscard]] std::vector<SizedItem> items() const;
    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QFont badgeFont() const;
    [[nodiscard]] QColor foreground() const;

    QString name_;
    TokenKind kind_;
    std::optional<Brain> brain_;
    bool selected_;
};

}  // namespace vevu
