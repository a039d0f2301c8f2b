/*
 * Builds the items of an await's context menu from a single derived value, the offer, and hands
 * each pick to await_actions. The constructor and setTodo both end in fill, which empties the menu
 * and builds it anew, and setTodo gets there when the id or the offer has changed.
 */
#include "Vevu/screens/awaits/AwaitActionsMenu.hpp"

#include "Vevu/screens/awaits/AwaitActions.hpp"
#include "Vevu/screens/awaits/CheckAgainChoices.hpp"
#include "planning/Awaits.hpp"

namespace vevu {

AwaitActionsMenu::AwaitActionsMenu(AppModel& model, const Todo& todo, QWidget* parent)
    : QMenu(parent), model_(model), todoId_(todo.id), offer_(offerFor(todo)) {
    fill();
}

AwaitActionsMenu::Offer AwaitActionsMenu::offerFor(const Todo& todo) {
    if (todo.isActiveAwait()) return Offer::active;
    if (Awaits::canWaitAgain(todo)) return Offer::ended;
    return Offer::nothing;
}

void AwaitActionsMenu::setTodo(const Todo& todo) {
    const Offer offer = offerFor(todo);
    // A refill throws the submenus away, so a redraw that changes neither id nor offer must leave
    // the items alone, or an open submenu would vanish under the pointer.
    if (todo.id == todoId_ && offer == offer_) return;
    todoId_ = todo.id;
    offer_ = offer;
    fill();
}

void AwaitActionsMenu::fill() {
    // Submenus made before are children of this menu: they go with it.
    for (QMenu* submenu : findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) submenu->deleteLater();
    clear();
    AppModel& model = model_;
    // The actions capture this copy, not the member, so an action stays tied to the await it was
    // made for.
    const std::string id = todoId_;
    using await_actions::Ending;
    switch (offer_) {
        case Offer::active:
            addAction(QStringLiteral("Got it"), this, [&model, id] { await_actions::end(model, id, Ending::gotIt); });
            addMenu(new CheckAgainChoices(model, id, this));
            addAction(QStringLiteral("Make it a todo"), this,
                      [&model, id] { await_actions::end(model, id, Ending::toTodo); });
            addSeparator();
            addAction(QStringLiteral("Drop it"), this, [&model, id] { await_actions::end(model, id, Ending::drop); });
            return;
        case Offer::ended:
            addAction(QStringLiteral("Wait again"), this, [&model, id] { await_actions::waitAgain(model, id); });
            return;
        case Offer::nothing: return;
    }
}

}  // namespace vevu
