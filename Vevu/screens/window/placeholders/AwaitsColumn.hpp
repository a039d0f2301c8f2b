// Stands in for the awaits list until it is built.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class AwaitsColumn : public ScreenPlaceholder {
public:
    explicit AwaitsColumn(AppModel& /*model*/, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("AwaitsColumn"), parent) {}
};

}  // namespace vevu
