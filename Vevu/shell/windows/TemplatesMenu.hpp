// The todos section's toolbar menu, labelled "Templates" ("Todo
// templates"): for now only "Edit Templates…", which opens the settings on
// their Templates pane. The rows that make a todo from a template come with
// the todo screens.
//
// Main thread only.
#pragma once

#include <QMenu>

namespace vevu {

class AppModel;

class TemplatesMenu final : public QMenu {
    Q_OBJECT
public:
    explicit TemplatesMenu(AppModel& model, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void editTemplates();

    AppModel& model_;
};

}  // namespace vevu
