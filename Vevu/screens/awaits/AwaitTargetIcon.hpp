// The round icon at the start of an await row: what the await waits on
// (people, a meeting, a thing, or nothing when parked) as a symbol over a
// faint circle, read as "Waiting on" or "Parked".
#pragma once

#include <QString>
#include <QWidget>

#include "kit/AccessibleControl.hpp"
#include "planning/AwaitTarget.hpp"

namespace vevu {

class AwaitTargetIcon : public QWidget, public AccessibleControl {
public:
    static constexpr int side = 28;

    explicit AwaitTargetIcon(const AwaitTarget& target, QWidget* parent = nullptr);

    void setTarget(const AwaitTarget& target);
    // An ended await's icon is drawn at 60 %.
    void setFaded(bool faded);
    [[nodiscard]] bool faded() const { return faded_; }
    [[nodiscard]] const QString& symbol() const { return symbol_; }
    [[nodiscard]] QString spokenName() const;

    [[nodiscard]] static QString symbolFor(const AwaitTarget& target);

    [[nodiscard]] QSize sizeHint() const override { return {side, side}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    bool parked_ = false;
    bool faded_ = false;
};

}  // namespace vevu
