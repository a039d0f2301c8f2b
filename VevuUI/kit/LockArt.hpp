// The picture on the unlock screen: Pip dozing in its pocket, in a frame of
// 1.4 x size by 1.25 x size. It breathes while its window can be seen and
// stands still otherwise; `opening` shows it waking as the lock screen
// leaves. A decoration: hidden from assistive technology.
#pragma once

#include <QWidget>

namespace vevu {

class DozingPip;
class WindowVisibilityReader;

class LockArt : public QWidget {
    Q_OBJECT

public:
    explicit LockArt(qreal size, QWidget* parent = nullptr);

    void setOpening(bool opening);
    [[nodiscard]] bool opening() const;
    // Whether the window holding the art was last seen on screen.
    [[nodiscard]] bool onScreen() const;

    [[nodiscard]] const DozingPip& figure() const { return *figure_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal side_;
    DozingPip* figure_;
    WindowVisibilityReader* reader_;
};

}  // namespace vevu
