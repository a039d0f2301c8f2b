// The lower half of the capture panel: the thoughts captured last, or the
// read-only detail of the one the model has selected, or, with nothing to
// list, "Nothing vevued yet". The page follows the model: a click on a row
// selects its thought, the back button and Escape clear the selection, and
// a selected thought that leaves the catalog returns the page to the list.
//
// Everything shown is worked out from the model and the clock each time the
// screen evaluates, on the event loop's next turn after a change of what it
// reads; nothing ticks. The list's rows and the open detail are kept across
// evaluations, so a change of the catalog never closes the detail or moves
// the keyboard focus.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "kit/CardClock.hpp"
#include "kit/ObserveOnMain.hpp"

class QStackedLayout;

namespace vevu {

class RecentList;
class ThoughtDetail;

class RecentHomeScreen : public QWidget {
public:
    enum class Page { list, empty, detail };

    static constexpr std::string_view emptyTitle = "Nothing vevued yet";
    static constexpr std::string_view emptyDescription = "Type above, drop a file, or press the mic.";

    // The clock gives "now" and the calendar of the ages and dates.
    explicit RecentHomeScreen(AppModel& model, CardClock clock = systemCardClock(), QWidget* parent = nullptr);
    ~RecentHomeScreen() override;
    RecentHomeScreen(const RecentHomeScreen&) = delete;
    RecentHomeScreen& operator=(const RecentHomeScreen&) = delete;

    // Works out and shows the page now (the screen does so by itself on the
    // turn after a change).
    void evaluate();

    [[nodiscard]] Page page() const { return page_; }
    [[nodiscard]] RecentList& list() const { return *list_; }
    [[nodiscard]] ThoughtDetail& detail() const { return *detail_; }
    [[nodiscard]] QWidget& emptyState() const { return *empty_; }

private:
    template <class T>
    void follow(Observable<T>& field) {
        observations_.push_back(observeOnMain<T>(*this, field, [this](const T&) { evaluateSoon(); }));
    }
    void evaluateSoon();
    void showList(const std::vector<Note>& recent, const CardMoment& moment);
    void showDetail(const Note& note, const CardMoment& moment);
    void turnTo(Page page);

    AppModel& model_;
    CardClock clock_;
    Page page_ = Page::list;
    bool evaluationQueued_ = false;
    // The thought the detail showed last, for the focus on the way back.
    std::optional<std::string> lastDetailId_;

    QStackedLayout* pages_;
    RecentList* list_;
    QWidget* empty_;
    ThoughtDetail* detail_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
