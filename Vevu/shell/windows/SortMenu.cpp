/*
 * Shows the vault's feed order as an exclusive set of checkable rows and writes a picked order
 * back through the model. rows_ runs parallel to kAllFeedSorts, so an index into one serves the
 * other. The marks come from the model's snapshot: choose() starts the write and puts the marks
 * back at once, and the snapshot observation runs follow() again when the model changes.
 */
#include "Vevu/shell/windows/SortMenu.hpp"

#include <QAction>
#include <QActionGroup>
#include <QEvent>

#include <cstddef>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/shell/windows/ToolbarIcon.hpp"
#include "kit/PlainText.hpp"

namespace vevu {

namespace {

QString sortText(std::string_view view) { return QString::fromUtf8(view.data(), qsizetype(view.size())); }

const QString sortMenuSymbol = QStringLiteral("arrow.up.arrow.down");

}  // namespace

SortMenu::SortMenu(AppModel& model, QWidget* parent) : QMenu(parent), model_(model) {
    setObjectName("SortMenu");
    setTitle(QStringLiteral("Sort"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const FeedSort sort : kAllFeedSorts) {
        QAction* row = addAction(mnemonicSafe(sortText(label(sort))));
        row->setCheckable(true);
        group->addAction(row);
        connect(row, &QAction::triggered, this, [this, sort] { choose(sort); });
        rows_.push_back(row);
    }
    // This and follow() index rows_ for each order, so they come after the loop that fills it.
    refreshIcons();
    follow();
    snapshotObservation_ =
        observeOnMain<VaultSnapshot>(*this, model_.remoteSnapshot, [this](const auto&) { follow(); });
}

FeedSort SortMenu::current() const { return model_.remoteSnapshot->settings.feedSort.value_or(FeedSort::newest); }

QString SortMenu::helpText() const { return QStringLiteral("Sort: ") + sortText(label(current())); }

QAction* SortMenu::rowFor(FeedSort sort) const {
    for (std::size_t index = 0; index < kAllFeedSorts.size(); ++index) {
        if (kAllFeedSorts[index] == sort) return rows_[index];
    }
    // Reached only for a value that kAllFeedSorts does not list.
    return nullptr;
}

void SortMenu::choose(FeedSort sort) {
    async::spawn(model_.runtime(), model_.setFeedSort(sort));
    // The group checked the row at once; the vault's order is what counts
    // until the write lands.
    follow();
}

void SortMenu::follow() {
    const FeedSort shown = current();
    for (std::size_t index = 0; index < kAllFeedSorts.size(); ++index) {
        // setChecked() does not emit triggered, so following the model never starts a write
        // through choose().
        rows_[index]->setChecked(kAllFeedSorts[index] == shown);
    }
    menuAction()->setToolTip(helpText());
}

void SortMenu::refreshIcons() {
    menuAction()->setIcon(toolbarIcon(sortMenuSymbol, *this));
    for (std::size_t index = 0; index < kAllFeedSorts.size(); ++index) {
        rows_[index]->setIcon(toolbarIcon(sortText(symbol(kAllFeedSorts[index])), *this));
    }
}

void SortMenu::changeEvent(QEvent* event) {
    // The tint is part of the pixmaps, so a new palette needs new icons.
    if (event->type() == QEvent::PaletteChange) refreshIcons();
    QMenu::changeEvent(event);
}

}  // namespace vevu
