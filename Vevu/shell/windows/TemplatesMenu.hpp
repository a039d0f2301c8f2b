// The todos section's toolbar menu, labelled "Templates" ("Todo
// templates"): under "New todo from", one row per todo template in the
// model's order, each making a todo from its template and opening it in the
// detail pane; then "Edit Templates…", which opens the settings on their
// Templates pane (and does nothing without the app's window manager). The
// rows follow the model's templates.
//
// Main thread only.
#pragma once

#include <QMenu>

#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"

namespace vevu {

class AppModel;

class TemplatesMenu final : public QMenu {
    Q_OBJECT
public:
    explicit TemplatesMenu(AppModel& model, QWidget* parent = nullptr);

    // Builds the rows again from the model's templates.
    void refill();

    // A todo from the template, opened in the detail pane once made.
    void createFrom(const std::string& templateId);
    void editTemplates();

protected:
    void changeEvent(QEvent* event) override;

private:
    AppModel& model_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
