/*
 * Takes the text label's accessible facts and changes only their role.
 */
#include "Vevu/screens/common/HeadingLabel.hpp"

namespace vevu {

AccessibleFacts HeadingLabel::accessibleFacts() const {
    AccessibleFacts facts = TextLabel::accessibleFacts();
    facts.role = QAccessible::Heading;
    return facts;
}

}  // namespace vevu
