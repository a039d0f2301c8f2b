// Stands in for the header of a person's page until it is built.
#pragma once

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/window/placeholders/ScreenPlaceholder.hpp"

namespace vevu {

class PersonHeader : public ScreenPlaceholder {
public:
    PersonHeader(AppModel& /*model*/, const VaultPerson& person, QWidget* parent = nullptr)
        : ScreenPlaceholder(QStringLiteral("PersonHeader"), parent), personId_(person.id) {}
    [[nodiscard]] const std::string& personId() const { return personId_; }

private:
    std::string personId_;
};

}  // namespace vevu
