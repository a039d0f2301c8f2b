// How a screen follows what changes under it: a setting written by another
// screen moves an open one, a stored value a screen does not know reads as
// the default, and a model action's answer never reaches a screen that was
// closed meanwhile.
#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Vevu/screens/common/ModelAction.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "Vevu/screens/common/TextSetting.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu {
namespace {

// A screen's filter picker as the todos column has one: it shows the stored
// filter, writes only what the user picks, and follows writes made
// elsewhere.
class FilterPicker final : public QWidget {
public:
    explicit FilterPicker(AppModel& model)
        : filter_(model.settings(), settings_keys::todosFilter, {"Open", "Proposed", "Done"}, "Open"),
          picker_(new QComboBox(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(picker_);
        picker_->setAccessibleName(QStringLiteral("Filter"));
        for (const std::string& choice : filter_.choices()) picker_->addItem(QString::fromStdString(choice));
        show(filter_.value());
        connect(picker_, &QComboBox::activated, this,
                [this](int index) { filter_.set(filter_.choices().at(static_cast<std::size_t>(index))); });
        following_ = filter_.follow(model.runtime().mainExecutor(), [this](const std::string& value) { show(value); });
    }
    [[nodiscard]] QString shown() const { return picker_->currentText(); }
    [[nodiscard]] QComboBox& picker() const { return *picker_; }
    int redraws = 0;

private:
    void show(const std::string& value) {
        ++redraws;
        picker_->setCurrentText(QString::fromStdString(value));
    }

    TextSetting filter_;
    QComboBox* picker_;
    SettingsSubscription following_;
};

class ScreenFollowingTest : public fixtures::ScreenTest {};

TEST_F(ScreenFollowingTest, APickInOneScreenMovesTheOtherOpenOneAndShowingAValueWritesNothing) {
    FilterPicker todos(model());
    FilterPicker another(model());
    EXPECT_EQ(todos.shown(), QStringLiteral("Open"));

    // Filling and moving a picker in code writes nothing.
    todos.picker().setCurrentIndex(1);
    settle();
    EXPECT_EQ(settings().value(settings_keys::todosFilter), std::nullopt);

    todos.picker().setCurrentIndex(2);
    emit todos.picker().activated(2);  // as the user's pick arrives
    EXPECT_EQ(settings().get<std::string>(settings_keys::todosFilter), "Done");
    EXPECT_EQ(another.shown(), QStringLiteral("Open"));  // told later, not inside the write
    settle();
    EXPECT_EQ(another.shown(), QStringLiteral("Done"));

    writeSetting(settings_keys::todosFilter, JSONValue(std::string("Proposed")));
    EXPECT_EQ(todos.shown(), QStringLiteral("Proposed"));
    EXPECT_EQ(another.shown(), QStringLiteral("Proposed"));
}

TEST_F(ScreenFollowingTest, AStoredValueTheScreenDoesNotKnowReadsAsTheDefault) {
    FilterPicker todos(model());
    struct Case {
        const char* name;
        JSONValue stored;
    };
    const Case cases[] = {
        {"lower case", JSONValue(std::string("done"))},
        {"trailing space", JSONValue(std::string("Done "))},
        {"unknown", JSONValue(std::string("Later"))},
        {"number", JSONValue(2.0)},
        {"boolean", JSONValue(true)},
        {"list", JSONValue(JSONArray{JSONValue(std::string("Done"))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSetting(settings_keys::todosFilter, JSONValue(std::string("Done")));
        ASSERT_EQ(todos.shown(), QStringLiteral("Done"));
        writeSetting(settings_keys::todosFilter, c.stored);
        EXPECT_EQ(todos.shown(), QStringLiteral("Open"));
    }
    writeSetting(settings_keys::todosFilter, JSONValue(nullptr));
    EXPECT_EQ(todos.shown(), QStringLiteral("Open"));

    // A closed screen is told nothing more.
    auto closing = std::make_unique<FilterPicker>(model());
    const int redraws = closing->redraws;
    settings().set(settings_keys::todosFilter, std::string("Done"));
    closing.reset();
    settle();
    EXPECT_EQ(todos.shown(), QStringLiteral("Done"));
    EXPECT_GT(todos.redraws, redraws);
}

TEST_F(ScreenFollowingTest, TheSettingRefusesAChoiceItDoesNotOffer) {
    TextSetting pane(settings(), settings_keys::settingsPane, {"general", "brains", "templates", "vault", "mcp"},
                     "general");
    EXPECT_FALSE(pane.set("Templates"));
    EXPECT_EQ(settings().value(settings_keys::settingsPane), std::nullopt);
    EXPECT_TRUE(pane.set("templates"));
    EXPECT_EQ(pane.value(), "templates");
    EXPECT_THROW(TextSetting(settings(), settings_keys::awaitsFilter, {"Active", "History"}, "All"),
                 std::invalid_argument);
}

// A screen that keeps what an action answered it.
struct AnsweredScreen final : QWidget {
    std::optional<AppModel::MadeTemplate> answer;
};

TEST_F(ScreenFollowingTest, AnActionsAnswerReachesItsScreenOnlyWhileTheScreenLives) {
    auto open = std::make_unique<AnsweredScreen>();
    startModelAction(*open, model(), model().createTodoTemplate("Packing"),
                     [screen = open.get()](AppModel::MadeTemplate made) { screen->answer = std::move(made); });
    ASSERT_TRUE(waitFor([&] { return open->answer.has_value(); }));
    EXPECT_TRUE(open->answer->id.has_value());
    EXPECT_EQ(open->answer->refusal, std::nullopt);

    // Closed before the answer: the action still runs to its end, and the
    // answer goes nowhere (under ASan, touching the screen would be caught).
    auto closed = std::make_unique<AnsweredScreen>();
    bool answered = false;
    startModelAction(*closed, model(), model().createTodoTemplate("Travel"),
                     [screen = closed.get(), &answered](AppModel::MadeTemplate made) {
                         answered = true;
                         screen->answer = std::move(made);
                     });
    closed.reset();
    ASSERT_TRUE(waitFor([&] { return model().todoTemplates->size() == 2; }));
    settle();
    EXPECT_FALSE(answered);

    // An action without an answer of its own tells its screen it ended.
    auto waiting = std::make_unique<AnsweredScreen>();
    bool ended = false;
    const std::string id = *open->answer->id;
    startModelAction(*waiting, model(), model().deleteTodoTemplate(id),
                     [&ended](std::optional<std::string> failure) { ended = !failure.has_value(); });
    ASSERT_TRUE(waitFor([&] { return ended; }));
    EXPECT_EQ(model().todoTemplates->size(), 1U);
}

}  // namespace
}  // namespace vevu
