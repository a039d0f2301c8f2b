/*
 * Shows the wide buttons of the account screens without any model: three in a column, enabled or
 * disabled, and one long title in a narrow width. The column and the single button are given fixed
 * widths, so the pictures show how titles and symbols fit them.
 */
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

#include "Vevu/shell/account/WideLabel.hpp"
#include "gallery/Gallery.hpp"

namespace {

using vevu::PanelButton;
using vevu::WideLabel;

constexpr int sampleWidth = 320;

// Buttons of different titles in one column, as the account screens stack
// them: every one as wide as the column.
std::unique_ptr<QWidget> stack(bool enabled) {
    auto column = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(column.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new WideLabel(QStringLiteral("Sign in with passkey"), QStringLiteral("person.badge.key.fill"),
                                    PanelButton::Look::prominent));
    // std::nullopt gives a button without a symbol, between two that have one.
    layout->addWidget(
        new WideLabel(QStringLiteral("Email me a sign-in link"), std::nullopt, PanelButton::Look::bordered));
    layout->addWidget(new WideLabel(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), PanelButton::Look::bordered));
    // Runs after the buttons are added, because the layout makes them children of the column only
    // then. The search is recursive, so widgets inside a button are set too.
    for (QWidget* button : column->findChildren<QWidget*>()) button->setEnabled(enabled);
    column->setFixedWidth(sampleWidth);
    return column;
}

vevu::gallery::Samples wideLabelSamples() {
    return {
        {"stack", [] { return stack(true); }},
        {"disabled", [] { return stack(false); }},
        {"longTitle",
         [] {
             auto button =
                 std::make_unique<WideLabel>(QStringLiteral("Try loading the vault again, then check the network"),
                                             std::nullopt, PanelButton::Look::prominent);
             // Narrower than the 320 of the stack, to put the long title under pressure.
             button->setFixedWidth(220);
             return std::unique_ptr<QWidget>(std::move(button));
         }},
    };
}

const vevu::gallery::Family family("WideLabel", wideLabelSamples);

}  // namespace
