// The row of formatting buttons shown with a rich-text editor, over one
// controller: the marks and the link, a separator, the blocks and the
// divider, and inside lists a separator and the outdent and indent buttons.
// A button is lit where its format applies at the caret; a press runs its
// command on the controller. The bar keeps no state of its own: it follows
// the controller's `stateChanged`, and outlives its controller harmlessly.
//
// The buttons sit in a scroll area without scroll bars; where they do not
// fit, the mouse wheel scrolls them sideways. The bar is as tall as its
// buttons want to be, and grows with them when the font grows.
#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <vector>

#include "editor/RichAction.hpp"
#include "richtext/RichBlock.hpp"
#include "richtext/editor/RichFormatState.hpp"

namespace vevu {

class RichFormatButton;
class RichTextController;

class RichFormatBar : public QScrollArea {
    Q_OBJECT

public:
    struct Item {
        QString id;
        QString label;   // read by assistive technology, and the tool tip
        QString symbol;  // an icon of the kit's set; empty shows the id upper-cased
        RichAction action;
        std::function<bool(const RichFormatState&)> isOn;
    };

    // The marks and the link.
    [[nodiscard]] static const std::vector<Item>& inlineItems();
    // The blocks and the divider.
    [[nodiscard]] static const std::vector<Item>& blockItems();
    // inlineItems, then blockItems.
    [[nodiscard]] static const std::vector<std::vector<Item>>& groups();
    // Outdent and indent, shown only inside lists and never lit.
    [[nodiscard]] static const std::vector<Item>& indentItems();

    // Whether the innermost list of a list paragraph is a bullet list, or an
    // ordered one; false for any other block.
    [[nodiscard]] static bool isBulletList(const RichBlock& block);
    [[nodiscard]] static bool isNumberedList(const RichBlock& block);

    explicit RichFormatBar(RichTextController& controller, QWidget* parent = nullptr);

    // Every button in order, the indent group's last, shown or not.
    [[nodiscard]] const std::vector<RichFormatButton*>& buttons() const { return buttons_; }

    static constexpr int spacing = 2;
    static constexpr int endPadding = 10;

    // A vertical line between groups, with room on either side.
    class Separator : public QWidget {
    public:
        explicit Separator(QWidget* parent);
        [[nodiscard]] QSize sizeHint() const override;

        static constexpr int lineHeight = 18;
        static constexpr int padding = 4;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addButton(const Item& item, QLayout& row);
    // Lights the buttons and shows the indent group for the current state.
    void follow();
    // The height of the row of buttons, with the frame.
    [[nodiscard]] int rowHeight() const;

    QPointer<RichTextController> controller_;
    std::vector<RichFormatButton*> buttons_;
    // Each button's item: the constant lists outlive every bar.
    std::vector<const Item*> items_;
    Separator* indentSeparator_ = nullptr;
};

}  // namespace vevu
