// The main window's root: the sidebar of sections, the list of the current
// section and the open item. For now an empty page that says what the
// window is; the real root replaces it in this file.
//
// Main thread only.
#pragma once

#include <QWidget>

namespace vevu {

class AppModel;

class WindowRoot final : public QWidget {
    Q_OBJECT
public:
    explicit WindowRoot(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] AppModel& model() const noexcept { return model_; }

private:
    AppModel& model_;
};

}  // namespace vevu
