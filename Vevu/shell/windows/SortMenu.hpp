// The menu that orders the notes of the note sections: one checkable row
// per order, the vault's current order checked (newest first when the vault
// has none). A choice is written into the vault's synchronised settings
// through the model; the rows and the help text ("Sort: Newest first")
// follow the model, so they change once the write has landed, and a write
// that fails leaves them on the order the vault still has.
//
// The toolbar shows the menu through its menuAction(), labelled "Sort".
//
// Main thread only.
#pragma once

#include <QMenu>
#include <QString>

#include <vector>

#include "kit/ObserveOnMain.hpp"
#include "model/FeedChoices.hpp"

class QAction;

namespace vevu {

class AppModel;

class SortMenu final : public QMenu {
    Q_OBJECT
public:
    explicit SortMenu(AppModel& model, QWidget* parent = nullptr);

    // The vault's order; newest when its settings hold none.
    [[nodiscard]] FeedSort current() const;
    // "Sort: " and the current order's menu text.
    [[nodiscard]] QString helpText() const;
    // The row of each order, in menu order.
    [[nodiscard]] QAction* rowFor(FeedSort sort) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void choose(FeedSort sort);
    void follow();
    void refreshIcons();

    AppModel& model_;
    std::vector<QAction*> rows_;
    // Last: cut before the rows go.
    Observation snapshotObservation_;
};

}  // namespace vevu
