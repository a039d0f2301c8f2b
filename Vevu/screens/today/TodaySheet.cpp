#include "Vevu/screens/today/TodaySheet.hpp"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "Vevu/screens/common/DoneBar.hpp"
#include "kit/CallSoon.hpp"
#include "kit/ScreenLook.hpp"

namespace vevu {

TodaySheet::TodaySheet(TodayOpen item, TodayPages pages, QWidget* parent)
    : QDialog(parent), item_(std::move(item)), pages_(std::move(pages)), column_(new QVBoxLayout(this)) {
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumSheetSize);
    resize(idealSheetSize);
    setAccessibleName(QStringLiteral("Today item"));
    vevuCanvas(*this);
    vevuTint(*this);

    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    done_ = addDoneBar(*this, *column_);
    makePage();
}

void TodaySheet::showItem(const TodayOpen& item) {
    if (item.id() == item_.id()) return;
    item_ = item;
    if (page_) {
        // Hidden, then gone, before the next page loads: an editor saves
        // on both.
        QWidget* old = page_.data();
        old->hide();
        column_->removeWidget(old);
        delete old;
    }
    makePage();
}

void TodaySheet::makePage() {
    if (!pages_) return;
    // The page may ask from inside one of its own handlers: the switch comes
    // from the event loop, once that handler has returned.
    TodayOpenItem open = [sheet = QPointer<TodaySheet>(this)](const TodayOpen& next) {
        if (sheet.isNull()) return;
        callSoon(*sheet, [sheet, next] {
            if (!sheet.isNull()) sheet->showItem(next);
        });
    };
    page_ = pages_(item_, std::move(open), this);
    if (page_) {
        column_->insertWidget(0, page_.data(), 1);
        if (isVisible()) page_->show();
    }
}

}  // namespace vevu
