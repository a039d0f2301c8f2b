// The right-hand side of the main window, worked out from the model's window
// state alone: the Today page; in focus mode the open thought or the
// composer as a full page; from 820 points wide the list column (0.38 of
// the width, from 340 to 460 points) beside the detail pane; narrower, the
// open item with a back action or else the list alone. It also titles the
// window ("Search" or the section) and counts what the section shows in the
// subtitle.
//
// Main thread only; evaluates on the turn after a change of what it reads,
// and switches between the wide and narrow layout as it is resized.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "kit/CardClock.hpp"

class QStackedLayout;
class QFrame;

namespace vevu {

class ListColumn;
class SearchResults;

class MainColumns : public QWidget {
public:
    enum class Shows { today, focus, wide, narrowList, narrowDetail };

    static constexpr int wideFrom = 820;

    explicit MainColumns(AppModel& model, QWidget* parent = nullptr);
    MainColumns(AppModel& model, CardClock clock, QWidget* parent = nullptr);
    ~MainColumns() override;
    MainColumns(const MainColumns&) = delete;
    MainColumns& operator=(const MainColumns&) = delete;

    void evaluate();

    [[nodiscard]] Shows shows() const { return shows_; }
    [[nodiscard]] QString title() const { return title_; }
    [[nodiscard]] QString subtitle() const { return subtitle_; }
    [[nodiscard]] ListColumn& listColumn() const { return *list_; }
    // What the detail pane shows now: an editor, the empty detail or the
    // focus page's composer.
    [[nodiscard]] QWidget* detail() const { return detail_; }
    [[nodiscard]] QWidget& todayPage() const { return *today_; }

    // The list column's width in the wide layout, for a detail column this
    // wide.
    [[nodiscard]] static int listWidth(int width);
    // The open items, when they still exist.
    [[nodiscard]] static std::optional<std::string> openTodoId(const AppModel& model);
    [[nodiscard]] static std::optional<std::string> openNoteId(const AppModel& model);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showDetail(bool withBack, bool focus);
    void closeOpenItem();
    void showTitles();

    AppModel& model_;
    CardClock clock_;
    Shows shows_ = Shows::wide;
    QString title_;
    QString subtitle_;
    std::string detailIdentity_;
    SearchResults* results_;
    QStackedLayout* pages_;
    QWidget* today_;
    QWidget* row_;
    ListColumn* list_;
    QFrame* divider_;
    QWidget* detailHolder_;
    QWidget* detail_ = nullptr;
    ScreenRedraws follower_;
};

}  // namespace vevu
