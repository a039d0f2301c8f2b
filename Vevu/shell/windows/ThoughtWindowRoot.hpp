// The root of a thought's own window: the thought with the given note id,
// on its own. For now an empty page that knows its note; the real root
// replaces it in this file.
//
// Main thread only.
#pragma once

#include <QWidget>

#include <string>

namespace vevu {

class AppModel;

class ThoughtWindowRoot final : public QWidget {
    Q_OBJECT
public:
    ThoughtWindowRoot(AppModel& model, std::string noteId, QWidget* parent = nullptr);

    [[nodiscard]] AppModel& model() const noexcept { return model_; }
    [[nodiscard]] const std::string& noteId() const noexcept { return noteId_; }

private:
    AppModel& model_;
    std::string noteId_;
};

}  // namespace vevu
