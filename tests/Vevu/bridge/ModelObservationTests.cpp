// Screens follow the model's fields with observeOnMain: on the main thread,
// cut with the screen, and safe when the model goes first.
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "kit/ObserveOnMain.hpp"
#include "support/AppModelFixture.hpp"

namespace vevu {
namespace model_observation_tests {

// A screen that shows the model's notice and the todo open in the window.
struct NoticeScreen : QWidget {
    std::vector<std::string> shown;
    std::vector<Observation> observations;

    explicit NoticeScreen(AppModel& model) {
        observations.push_back(observeOnMain<std::optional<std::string>>(
            *this, model.notice, [this](const auto& notice) { shown.push_back("notice " + notice.value_or("-")); }));
        observations.push_back(observeOnMain<std::optional<std::string>>(
            *this, model.windowTodoId, [this](const auto& id) { shown.push_back("todo " + id.value_or("-")); }));
    }
};

TEST(ModelObservation, AScreenHearsTheModelUntilEitherGoes) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    auto screen = std::make_unique<NoticeScreen>(*model);
    model->setNotice("Vevued.");
    model->setNotice("Vevued.");
    model->setWindowTodoId("todo-1");
    model->setWindowNoteId("note-1");  // closes the todo: the screen hears of it
    EXPECT_EQ(screen->shown, (std::vector<std::string>{"notice Vevued.", "todo todo-1", "todo -"}));

    // The model goes first: the screen's observations are cut safely later.
    model.reset();
    screen.reset();

    // A screen gone first hears nothing more.
    model = parts.makeModel();
    screen = std::make_unique<NoticeScreen>(*model);
    screen.reset();
    model->setNotice("Saved.");
}

}  // namespace model_observation_tests
}  // namespace vevu
