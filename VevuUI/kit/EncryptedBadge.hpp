// Marks something as end-to-end encrypted: the padlock and "Encrypted" in
// the caption font and the forest colour. Given less width than the whole
// label needs, it draws the padlock alone; assistive technology reads
// "Encrypted" either way.
#pragma once

#include <QWidget>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class EncryptedBadge : public QWidget, public AccessibleControl {
public:
    explicit EncryptedBadge(QWidget* parent = nullptr);

    // Whether the title fits beside the padlock at the current width.
    [[nodiscard]] bool showsTitle() const;

    // The padlock and the title; the minimum is the padlock alone.
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont badgeFont() const;
};

}  // namespace vevu
