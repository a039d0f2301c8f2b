// The row of every list of thoughts in the main window: the kit's card
// content over the facts the model gives (ThoughtCardFacts), framed as a
// card, drawn selected when the note is open in the detail pane, and the
// note's actions: a click selects the note (at once, also on the first
// click of a double click), a double click opens it in a window of its own,
// the context menu opens, pins, archives or brings it back, and assistive
// technology reads the card as one button with named actions.
//
// Main thread only. Actions that change the vault start the model's task
// and do not wait for it.
#pragma once

#include <QWidget>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/ThoughtCardFacts.hpp"
#include "kit/AccessibleControl.hpp"
#include "kit/CardClock.hpp"

class QMenu;

namespace vevu {

class SymbolLabel;
class ThoughtCardContent;

class ThoughtCard : public QWidget, public AccessibleControl {
public:
    static constexpr int padding = 14;
    static constexpr int spacing = 8;

    ThoughtCard(AppModel& model, ThoughtCardFacts facts, CardClock clock = systemCardClock(),
                QWidget* parent = nullptr);

    void setFacts(ThoughtCardFacts facts);
    [[nodiscard]] const ThoughtCardFacts& facts() const { return facts_; }
    [[nodiscard]] ThoughtCardContent& content() const { return *content_; }
    // Hidden unless the search hit has a reason.
    [[nodiscard]] SymbolLabel& reasonLine() const { return *reason_; }

    // The context menu as it would open now, acting on the note shown now;
    // the caller owns it.
    [[nodiscard]] QMenu* makeContextMenu(QWidget* parent = nullptr);
    // The words assistive technology reads for the card.
    [[nodiscard]] QString spokenLabel() const;

    // The card's actions, as clicks, keys and menus run them.
    void select();
    void openInOwnWindow();
    void togglePin();
    void archive();
    void unarchive();

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;
    void performAccessibleAction(const QString& name) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void openThoughtWindow(const std::string& noteId);
    static void togglePin(AppModel& model, const std::string& noteId);
    static void archive(AppModel& model, const std::string& noteId);
    static void unarchive(AppModel& model, const std::string& noteId);
    [[nodiscard]] ThoughtCardValues contentValues();
    void openScope(const StreamScope& scope);

    AppModel& model_;
    ThoughtCardFacts facts_;
    CardClock clock_;
    ThoughtCardContent* content_;
    SymbolLabel* reason_;
};

}  // namespace vevu
