// The plain button of a Today row whose label is a little layout of its own
// (a commitment's title, a memory): a RowButton that Return and Enter press
// as well as Space, since the rows open on Return.
#pragma once

#include "Vevu/screens/awaits/RowButton.hpp"

namespace vevu {

class TodayRowButton : public RowButton {
public:
    using RowButton::RowButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace vevu
