// The composer's segmented picker of the capture mode: Thought, Todo and
// Await side by side, the current one checked. It shows the mode it is
// given and reports a segment the user picks; the owner decides whether
// the mode changes.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "Vevu/model/state/CaptureMode.hpp"

class QButtonGroup;
class QPushButton;

namespace vevu {

class ModePicker : public QWidget {
public:
    using Pick = std::function<void(CaptureMode)>;

    explicit ModePicker(Pick onPick, QWidget* parent = nullptr);

    void setMode(CaptureMode mode);
    [[nodiscard]] CaptureMode mode() const { return mode_; }
    // The segment of a mode, for tests and the keyboard.
    [[nodiscard]] QPushButton& segment(CaptureMode mode) const;

private:
    Pick onPick_;
    CaptureMode mode_ = CaptureMode::thought;
    QButtonGroup* group_;
    std::array<QPushButton*, 3> segments_{};
};

}  // namespace vevu
