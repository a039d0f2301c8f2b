// The full-width button of the panel's account screens: a title with an
// optional leading symbol from the kit's icons, centred, the button
// stretched across the whole width its row offers, so that a stack of them
// lines up as bars of one width whatever their titles.
//
//   auto* passkey = new WideLabel(QStringLiteral("Sign in with passkey"),
//                                 QStringLiteral("person.badge.key.fill"), PanelButton::Look::prominent);
#pragma once

#include <QString>

#include <optional>

#include "Vevu/shell/account/PanelButton.hpp"

namespace vevu {

class WideLabel : public PanelButton {
    Q_OBJECT

public:
    WideLabel(const QString& title, std::optional<QString> symbol, Look look, QWidget* parent = nullptr);
};

}  // namespace vevu
