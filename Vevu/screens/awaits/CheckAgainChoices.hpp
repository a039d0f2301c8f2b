// The "Check again" submenu of an active await: "Tomorrow", "In 3 days" and
// "Next week", in that order; each chases the await once more and moves its
// check-on date that many days ahead, at the reminder hour.
#pragma once

#include <QMenu>

#include <string>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

class CheckAgainChoices : public QMenu {
public:
    CheckAgainChoices(AppModel& model, std::string todoId, QWidget* parent = nullptr);

    [[nodiscard]] static QString title();
};

}  // namespace vevu
