// Stands in for the awaits of a person, under the person's header until it is built.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class PersonAwaits : public ScreenPlaceholder {
public:
    PersonAwaits(AppModel& /*model*/, const VaultPerson& person, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("PersonAwaits"), parent), personId_(person.id) {}
    [[nodiscard]] const std::string& personId() const { return personId_; }

private:
    std::string personId_;
};

}  // namespace vevu
