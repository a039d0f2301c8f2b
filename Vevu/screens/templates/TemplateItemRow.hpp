// One sub-item row of the template editor: a field that edits the item's
// title ("Sub-item") and a remove button ("Remove Passport"). Its context
// menu (a right click, or the Menu key) moves the item up or down, each move
// disabled at its end of the list; assistive technology is offered the same
// moves as "Move up" and "Move down", never disabled (a move at an end does
// nothing). A drag from the row's grip (its leading edge) carries the item's
// id to the editor's list, which drops it into its new place. The row is kept by item id across redraws, so its field keeps
// the focus and the caret while the list around it changes.
//
// Main thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "kit/AccessibleControl.hpp"
#include "model/TodoTemplate.hpp"

class QLineEdit;
class QMenu;

namespace vevu {

class SymbolButton;

class TemplateItemRow : public QWidget, public AccessibleControl {
public:
    inline static const QString fieldName = QStringLiteral("Sub-item");
    inline static const QString moveUpTitle = QStringLiteral("Move Up");
    inline static const QString moveDownTitle = QStringLiteral("Move Down");
    inline static const QString moveUpAction = QStringLiteral("Move up");
    inline static const QString moveDownAction = QStringLiteral("Move down");
    // The drag's data: the item id, as UTF-8.
    inline static const QString dragType = QStringLiteral("application/x-vevu-template-item");
    static constexpr int gripWidth = 14;

    // What the row asks of its editor; the editor owns the list.
    struct Actions {
        std::function<void(const std::string& itemId, const QString& title)> edited;
        std::function<void(const std::string& itemId)> remove;
        std::function<void(const std::string& itemId, int by)> move;
        std::function<bool(const std::string& itemId, int by)> canMove;
    };

    TemplateItemRow(const TodoTemplateItem& item, Actions actions, QWidget* parent = nullptr);

    // Shows the item; a title already shown keeps its caret.
    void show(const TodoTemplateItem& item);

    [[nodiscard]] const std::string& itemId() const { return itemId_; }
    [[nodiscard]] QLineEdit& field() const { return *field_; }
    [[nodiscard]] SymbolButton& removeButton() const { return *remove_; }

    // The context menu as it would open now (the caller owns it), and the
    // one open now, if any.
    [[nodiscard]] QMenu* makeContextMenu();
    [[nodiscard]] QMenu* openMenu() const { return menu_.data(); }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void move(int by);

    std::string itemId_;
    Actions actions_;
    QLineEdit* field_;
    SymbolButton* remove_;
    QPointer<QMenu> menu_;
    std::optional<QPoint> pressedAt_;
};

}  // namespace vevu
