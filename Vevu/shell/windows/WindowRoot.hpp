// The main window's root: its content (the split view of sections and
// columns, with the window's toolbar) behind the account gate, whose
// screens are at most 460 points wide, on the product's canvas and tint,
// and the app's launch sequence started each time the app shows the window
// (the model runs it once per process; a later show finds it started and
// returns at once).
//
// Main thread only.
#pragma once

#include <QWidget>

#include <functional>

#include "Vevu/shell/sidebar/OrganizeSheets.hpp"

class QMainWindow;

namespace vevu {

class AppModel;

class WindowRoot final : public QWidget {
    Q_OBJECT
public:
    // `host` is the main window the root sits in, which carries the
    // content's toolbar; `makeColumns` builds the detail column (empty: a
    // placeholder).
    WindowRoot(AppModel& model, QMainWindow& host, std::function<QWidget*()> makeColumns,
               OrganizeSheets::SheetMaker makeSheet = {}, QWidget* parent = nullptr);

    [[nodiscard]] AppModel& model() const noexcept { return model_; }

    // The window's content once the vault is open: a new split view.
    [[nodiscard]] QWidget* makeWindowContent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startLaunch();

    AppModel& model_;
    QMainWindow& host_;
    std::function<QWidget*()> makeColumns_;
    OrganizeSheets::SheetMaker makeSheet_;
};

}  // namespace vevu
