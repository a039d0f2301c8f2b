// Stands in for the people list until it is built.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class PeopleColumn : public ScreenPlaceholder {
public:
    explicit PeopleColumn(AppModel& /*model*/, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("PeopleColumn"), parent) {}
};

}  // namespace vevu
