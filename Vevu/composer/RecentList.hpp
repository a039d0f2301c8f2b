// The list page of the panel's lower half: the header ("Recent" and the
// "Open Vevu" button that shows the main window) over a scrolling card of
// rows, one per recent thought, each but the last with a divider below.
//
// Rows are kept by the thought's id (kit/KeyedList.hpp): a change of the
// model updates them in place, so a focused row stays focused.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/composer/RecentRow.hpp"

class QAbstractButton;
class QScrollArea;

namespace vevu {

class KeyedList;

class RecentList : public QWidget {
public:
    struct Actions {
        std::function<void()> openWindow;
        std::function<void(const std::string&)> open;  // a thought's id
    };
    // A row's thought and what it shows.
    using Entry = std::pair<std::string, RecentRowFacts>;

    static const QString openWindowTip;

    explicit RecentList(Actions actions, QWidget* parent = nullptr);

    void setEntries(const std::vector<Entry>& entries);

    [[nodiscard]] QAbstractButton& openWindowButton() const { return *openWindow_; }
    [[nodiscard]] const KeyedList& rows() const { return *rows_; }
    // The row of a thought; null when it is not listed.
    [[nodiscard]] RecentRow* row(const std::string& noteId) const;

private:
    Actions actions_;
    QAbstractButton* openWindow_;
    QScrollArea* scroll_;
    KeyedList* rows_;
};

}  // namespace vevu
