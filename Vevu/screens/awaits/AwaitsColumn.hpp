// The list pane of the main window's Awaits section: two segments ("Active
// 3", "History 12", the sizes of the two lists) over a lazy list of what
// the chosen one shows: the active awaits under "Check on now", "Coming up"
// and "No check date", or the ended ones, the newest end first; a view in
// place of an empty list. The filter lives in this computer's settings as
// "Active" or "History"; only a click on a segment writes it.
//
// The column keeps nothing of the vault: each redraw works the rows out
// from the model, the clock and the calendar again (awaits_column::derive)
// and updates the live cards in place, once per event-loop turn however many
// fields changed, and at the start of every minute. A redraw never closes
// an open menu or moves the keyboard focus.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/screens/awaits/AwaitsColumnContent.hpp"
#include "Vevu/screens/common/ScreenRedraws.hpp"
#include "Vevu/screens/common/TextSetting.hpp"
#include "platform/time/Calendar.hpp"

class QAbstractButton;
class QButtonGroup;

namespace vevu {

class LazyCardList;

class AwaitsColumn : public QWidget {
public:
    using Filter = AwaitsFilter;

    static constexpr int padding = 14;
    static constexpr int spacing = 12;
    static constexpr int rowSpacing = 10;

    explicit AwaitsColumn(AppModel& model, QWidget* parent = nullptr);
    ~AwaitsColumn() override;

    [[nodiscard]] Filter filter() const { return filter_; }
    [[nodiscard]] QAbstractButton& segment(Filter filter) const;
    [[nodiscard]] QWidget& segments() const { return *segmentRow_; }
    [[nodiscard]] LazyCardList& list() const { return *list_; }
    [[nodiscard]] const AwaitsColumnContent& content() const { return content_; }

    // Works the rows out now (the column does so by itself one turn after a
    // change and at each minute).
    void redraw();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(Filter filter);
    void showCounts();
    [[nodiscard]] Filter storedFilter() const;
    [[nodiscard]] std::uint64_t revisionOf(std::size_t index) const;
    [[nodiscard]] QWidget* makeRow(std::size_t index);
    void bindRow(std::size_t index, QWidget& widget);

    AppModel& model_;
    TextSetting stored_;
    Filter filter_;
    QWidget* segmentRow_;
    QButtonGroup* segments_;
    LazyCardList* list_;
    AwaitsColumnContent content_;
    double now_ = 0;
    time::Calendar calendar_;
    ScreenRedraws redraws_;
};

}  // namespace vevu
