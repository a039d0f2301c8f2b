// Shows what the sidebar asked of the organizer: the editor sheet while
// `editing` is set, and the removal confirmation while `removing` is set;
// each is set back to none when its window closes. The confirmation's
// Remove asks the model to delete the brain or tag and shows its failure on
// the model's error line. The sheet is what the presenter's sheet maker
// builds (the organizer's brain and tag editors); without one, a stand-in
// that names what it would edit.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include "Vevu/shell/sidebar/OrganizeState.hpp"

class QWidget;

namespace vevu {

class AppModel;

class OrganizeSheets : public QObject {
public:
    // Builds the editor for the sheet as a dialog parented to `host`, not
    // yet open; the presenter opens it and deletes it once closed.
    using SheetMaker = std::function<QDialog*(const OrganizeSheet& sheet, QWidget& host)>;

    OrganizeSheets(AppModel& model, QWidget& host, SheetMaker makeSheet = {});
    ~OrganizeSheets() override;

    // A sheet with another id replaces the open one; the same id keeps it.
    void setEditing(std::optional<OrganizeSheet> sheet);
    void setRemoving(std::optional<OrganizeRemoval> removal);
    [[nodiscard]] const std::optional<OrganizeSheet>& editing() const noexcept { return editing_; }
    [[nodiscard]] const std::optional<OrganizeRemoval>& removing() const noexcept { return removing_; }

    [[nodiscard]] QDialog* sheet() const { return sheet_.data(); }
    [[nodiscard]] QMessageBox* confirmation() const { return confirmation_.data(); }

    // "Remove Work?", "Remove #ideas?".
    [[nodiscard]] static QString removalTitle(const OrganizeRemoval& removal);
    [[nodiscard]] static QString removalMessage(const OrganizeRemoval& removal);
    // The confirmation as shown, not yet open: the title, the message, and
    // "Remove" (destructive) before "Keep" (the default and Escape).
    [[nodiscard]] static QMessageBox* makeConfirmation(const OrganizeRemoval& removal, QWidget* parent);

private:
    void openSheet(const OrganizeSheet& sheet);
    [[nodiscard]] QDialog* standInSheet(const OrganizeSheet& sheet);
    void closeSheet();
    void openConfirmation(const OrganizeRemoval& removal);

    AppModel& model_;
    QWidget& host_;
    SheetMaker makeSheet_;
    std::optional<OrganizeSheet> editing_;
    std::optional<OrganizeRemoval> removing_;
    QPointer<QDialog> sheet_;
    QPointer<QMessageBox> confirmation_;
};

}  // namespace vevu
