#include "Vevu/shell/account/WideLabel.hpp"

#include <utility>

namespace vevu {

WideLabel::WideLabel(const QString& title, std::optional<QString> symbol, Look look, QWidget* parent)
    : PanelButton(title, look, parent) {
    setSymbol(std::move(symbol));
    // As wide as the row: the width it asks for only bounds how narrow it
    // may get.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

}  // namespace vevu
