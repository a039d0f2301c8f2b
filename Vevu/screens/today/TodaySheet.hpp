// The sheet the Today page shows one todo, await or thought in: a
// window-modal dialog over the page holding the item's page (with no back
// action), a divider and a bar with "Done", the default button that Return
// presses. When the page asks to open another item the sheet shows it in
// place: the page shown so far is hidden and deleted first, so an editor
// saves what it holds before the next one loads; the same item again
// changes nothing.
//
// The page decides when the sheet goes: "Done" or the window's own close
// only tell it (finished), and the sheet stays through any redraw.
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QSize>

#include "Vevu/screens/today/TodayOpen.hpp"
#include "Vevu/screens/today/TodayPages.hpp"

class QPushButton;
class QVBoxLayout;

namespace vevu {

class TodaySheet : public QDialog {
public:
    static constexpr QSize minimumSheetSize{560, 600};
    static constexpr QSize idealSheetSize{640, 700};
    inline static const QString doneTitle = QStringLiteral("Done");

    TodaySheet(TodayOpen item, TodayPages pages, QWidget* parent = nullptr);

    [[nodiscard]] const TodayOpen& item() const { return item_; }
    // Null when the factory made nothing.
    [[nodiscard]] QWidget* page() const { return page_.data(); }
    [[nodiscard]] QPushButton& doneButton() const { return *done_; }

    // Shows another item in place; the same item again changes nothing.
    void showItem(const TodayOpen& item);

private:
    void makePage();

    TodayOpen item_;
    TodayPages pages_;
    QVBoxLayout* column_;
    QPointer<QWidget> page_;
    QPushButton* done_;
};

}  // namespace vevu
