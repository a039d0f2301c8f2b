// The small window a passkey sign-in shows while the security key waits
// for a touch: titled "Vevu", it says to touch the key and has a Cancel
// button. It stands centred over its anchor (the panel), else over the
// active window, else in the middle of the screen, and stays on top so the
// panel does not cover it. Cancel, Escape and the window's close button
// all call `onCancel`, once; closing it from code (dismiss) calls nothing.
#pragma once

#include <functional>

#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace vevu::passkey {

class SecurityKeyPrompt final : public QWidget {
    Q_OBJECT

public:
    static constexpr int promptWidth = 340;

    SecurityKeyPrompt(const QString& relyingParty, std::function<void()> onCancel);

    // Places the window as the header says and shows it in front.
    void showOver(const QWidget* anchor);
    // Closes the window without calling onCancel.
    void dismiss();

    // Where a window of `size` stands centred over `anchor`.
    [[nodiscard]] static QPoint centredOver(const QRect& anchor, const QSize& size) noexcept;

    [[nodiscard]] QPushButton& cancelButton() const noexcept { return *cancel_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancel();

    std::function<void()> onCancel_;
    QPushButton* cancel_;
};

}  // namespace vevu::passkey
