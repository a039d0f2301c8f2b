// The context menu of an await. An active await offers "Got it", the
// "Check again" choices, "Make it a todo" and, apart, "Drop it"; an ended
// one "Wait again"; a former await that is a todo again nothing. The menu
// follows the await while it is open: when the await ends or waits again
// elsewhere, the items change in place and the menu stays open.
#pragma once

#include <QMenu>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

class AwaitActionsMenu : public QMenu {
public:
    enum class Offer { active, ended, nothing };

    AwaitActionsMenu(AppModel& model, const Todo& todo, QWidget* parent = nullptr);

    // The await as the model holds it now.
    void setTodo(const Todo& todo);
    [[nodiscard]] const std::string& todoId() const { return todoId_; }
    [[nodiscard]] Offer offer() const { return offer_; }

    [[nodiscard]] static Offer offerFor(const Todo& todo);

private:
    void fill();

    AppModel& model_;
    std::string todoId_;
    Offer offer_;
};

}  // namespace vevu
