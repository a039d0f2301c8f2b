// The small window a permission prompt shows while the system asks: a warm
// off-white window titled "Vevu" holding one centred, wrapping line that
// says what is being asked. It takes the anchor's place and size, widened
// to 420 when narrower than 320, then heightened to 220 when lower than
// 180. Made anew for each prompt and closed after it.
#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include "Vevu/services/speech/PermissionPlatform.hpp"

namespace vevu::speech {

class PermissionWindow final : public QWidget {
    Q_OBJECT

public:
    // Inner space between the label and the window's side edges.
    static constexpr int sideMargin = 28;

    PermissionWindow(const QString& message, WindowFrame anchor);

    // The frame a window over `anchor` takes.
    [[nodiscard]] static WindowFrame frameFor(WindowFrame anchor) noexcept;

    [[nodiscard]] QLabel& label() const noexcept { return *label_; }

private:
    QLabel* label_;
};

}  // namespace vevu::speech
