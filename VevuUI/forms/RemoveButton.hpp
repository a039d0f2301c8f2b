// The minus button of a removable row: the "minus.circle" icon alone, in the
// secondary colour, borderless. The label is not shown: it names the button
// for assistive technology and in its tool tip ("Remove email").
#pragma once

#include <QString>

#include <functional>

#include "kit/SymbolButton.hpp"

namespace vevu {

class RemoveButton : public SymbolButton {
public:
    RemoveButton(const QString& label, std::function<void()> action, QWidget* parent = nullptr);
};

}  // namespace vevu
