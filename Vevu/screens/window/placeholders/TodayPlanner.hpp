// Stands in for the Today page, with nothing opened in it until it is built.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class TodayPlanner : public ScreenPlaceholder {
public:
    explicit TodayPlanner(AppModel& /*model*/, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("TodayPlanner"), parent) {}
};

}  // namespace vevu
