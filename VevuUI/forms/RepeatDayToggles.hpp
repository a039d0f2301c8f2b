// Seven weekday buttons in a row, in the user's week order: a selected day
// is a filled capsule with white text, an unselected one an outlined
// capsule. A click reports the day; what is selected changes only when the
// owner sets the days again.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class WeekdayButton;

class RepeatDayToggles : public QWidget, public AccessibleControl {
public:
    // Takes the weekday number, 0 (Sunday) to 6.
    using ToggleAction = std::function<void(int day)>;

    static constexpr int spacing = 4;

    RepeatDayToggles(std::vector<int> days, const std::optional<std::string>& weekStart, ToggleAction toggle,
                     QWidget* parent = nullptr);

    void setDays(std::vector<int> days);
    [[nodiscard]] const std::vector<int>& days() const { return days_; }
    // Monday first for exactly "monday", else Sunday first.
    void setWeekStart(const std::optional<std::string>& weekStart);

    // The buttons from leading to trailing.
    [[nodiscard]] const std::array<WeekdayButton*, 7>& buttons() const { return buttons_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

private:
    void showDays();

    std::vector<int> days_;
    std::optional<std::string> weekStart_;
    ToggleAction toggle_;
    std::array<WeekdayButton*, 7> buttons_{};
};

// One weekday of the row.
class WeekdayButton : public QAbstractButton, public AccessibleControl {
public:
    static constexpr int minimumHeight = 28;
    // Narrow, the label shrinks to this share of its size before it is cut.
    static constexpr double minimumTextScale = 0.8;

    explicit WeekdayButton(QWidget* parent = nullptr);

    void setDay(int day, bool on);
    [[nodiscard]] int day() const { return day_; }
    [[nodiscard]] bool isOn() const { return on_; }

    // The label's font at the current width: caption, semibold when on,
    // shrunk when the button is narrow.
    [[nodiscard]] QFont labelFont() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] QFont fullSizeFont() const;
    [[nodiscard]] QString shortName() const;

    int day_ = 0;
    bool on_ = false;
};

}  // namespace vevu
