// The header of a collapsible group of the window sidebar: a disclosure
// button (a chevron pointing down while the group is expanded, right while
// collapsed, and the group's title) and, for Brains and Tags, the add
// button, disabled while the vault is locked. The header stays while the
// group is collapsed.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

#include "Vevu/shell/sidebar/SidebarRows.hpp"
#include "kit/AccessibleControl.hpp"

namespace vevu {

class SymbolButton;

class DisclosureButton : public QAbstractButton, public AccessibleControl {
public:
    explicit DisclosureButton(QWidget* parent = nullptr);

    void setState(const QString& title, bool collapsed);
    [[nodiscard]] bool collapsed() const noexcept { return collapsed_; }
    // The chevron's turn: 90 degrees (down) while expanded, 0 while collapsed.
    [[nodiscard]] int chevronDegrees() const noexcept { return collapsed_ ? 0 : 90; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont titleFont() const;

    QString title_;
    bool collapsed_ = false;
};

class SidebarGroupHeader : public QWidget {
public:
    explicit SidebarGroupHeader(QWidget* parent = nullptr);

    void setRow(const SidebarRow& row, bool canAdd);
    [[nodiscard]] const SidebarRow& row() const noexcept { return row_; }
    [[nodiscard]] DisclosureButton& disclosure() const noexcept { return *disclosure_; }
    // None for the groups without one.
    [[nodiscard]] SymbolButton* addButton() const noexcept { return add_; }

    std::function<void(SidebarGroup)> onToggle;
    std::function<void(SidebarGroup)> onAdd;

    static constexpr int rowHeight = 30;
    [[nodiscard]] QSize sizeHint() const override { return {200, rowHeight}; }

private:
    SidebarRow row_;
    DisclosureButton* disclosure_;
    SymbolButton* add_ = nullptr;
};

}  // namespace vevu
