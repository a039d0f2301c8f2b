// The card at the top of the Today page's commitments: the day's main
// tension (emphasised: a white sparkle on the accent, an accent border) or a
// calm line (a quiet sparkle, no border), and, when the line is about one
// todo, "Mark done" and "Tomorrow" for it, filed through the model. It keeps
// nothing: the page hands it the pressure and the todo at each redraw.
#pragma once

#include <QWidget>

#include <optional>

#include "Vevu/model/AppModel.hpp"
#include "planning/TodayBriefing.hpp"

class QPushButton;

namespace vevu {

class TextLabel;
class VevuCard;

class PressureCard : public QWidget {
public:
    static constexpr int padding = 18;
    static constexpr double borderOpacity = 0.40;

    PressureCard(AppModel& model, const TodayPressure& pressure, std::optional<Todo> todo, QWidget* parent = nullptr);

    void show(const TodayPressure& pressure, std::optional<Todo> todo);
    using QWidget::show;

    [[nodiscard]] bool emphasised() const { return emphasised_; }
    [[nodiscard]] const std::optional<Todo>& todo() const { return todo_; }
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& body() const { return *body_; }
    [[nodiscard]] QWidget& icon() const { return *icon_; }
    [[nodiscard]] QWidget& actions() const { return *actions_; }
    [[nodiscard]] QPushButton& markDoneButton() const { return *markDone_; }
    [[nodiscard]] QPushButton& tomorrowButton() const { return *tomorrow_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintButtons();

    AppModel& model_;
    std::optional<Todo> todo_;
    bool emphasised_ = false;
    VevuCard* card_;
    QWidget* icon_;
    TextLabel* title_;
    TextLabel* body_;
    QWidget* actions_;
    QPushButton* markDone_;
    QPushButton* tomorrow_;
    QWidget* border_;
};

}  // namespace vevu
