// Deleting the account from the panel's vault screens (creating or
// unlocking a vault), behind a confirmation. A column, centred, 6 points
// apart: the borderless "trash" button titled "Delete account" ("Deleting…"
// while the model deletes), in the caption style and the secondary colour,
// disabled while deleting or signed out; under it, while the model holds
// one, the deletion's failure in the footnote style and the accent text
// colour.
//
// The button opens an alert (a QMessageBox opened with open(), never
// exec()) titled "Delete this account?", with confirmMessage() as its text,
// a destructive "Delete account" in the appearance's red and "Cancel".
// Deleting starts the model's deleteAccount(); the model signs out after the
// service accepted, and the account gate then leaves the screen.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"

class QMessageBox;

namespace vevu {

class AppModel;
class PanelButton;
class TextLabel;

class DeleteAccountButton : public QWidget {
    Q_OBJECT

public:
    explicit DeleteAccountButton(AppModel& model, QWidget* parent = nullptr);
    ~DeleteAccountButton() override;

    // The alert's text: what deleting does on the website, then the
    // sentence about this computer, after one space. Made once.
    [[nodiscard]] static const QString& confirmMessage();

    [[nodiscard]] PanelButton& button() const { return *button_; }
    [[nodiscard]] TextLabel& errorLabel() const { return *error_; }
    // The confirmation while it is up; null otherwise.
    [[nodiscard]] QMessageBox* confirmation() const;

    static constexpr const char* deletingTitle = "Deleting\u2026";
    static constexpr const char* symbol = "trash";

private:
    void askToConfirm();
    void applyState();
    void showError(const std::optional<std::string>& error);

    AppModel& model_;
    PanelButton* button_;
    TextLabel* error_;
    QMessageBox* confirm_ = nullptr;
    std::vector<Observation> observations_;
};

}  // namespace vevu
