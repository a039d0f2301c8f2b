/*
 * Hands SymbolButton a minus.circle symbol, a 24 by 24 frame and the caller's label and action,
 * adding no behaviour itself.
 */
#include "forms/RemoveButton.hpp"

#include "kit/SymbolView.hpp"

namespace vevu {

namespace {

constexpr int frameSide = 24;

}  // namespace

RemoveButton::RemoveButton(const QString& label, std::function<void()> action, QWidget* parent)
    : SymbolButton(new SymbolView(QStringLiteral("minus.circle"), TextStyle::body, ColorRole::secondary),
                   QSize(frameSide, frameSide), label, std::move(action), parent) {}

}  // namespace vevu
