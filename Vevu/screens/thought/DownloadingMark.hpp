// The small progress indicator of a file on its way to this computer: an
// open ring that turns while reduce motion is off and stands still while it
// is on. Its side follows a text style, as a symbol beside text would. It is
// read as a progress bar named "Downloading".
#pragma once

#include <QWidget>

#include "kit/AccessibleControl.hpp"
#include "kit/TextStyles.hpp"

class QVariantAnimation;

namespace vevu {

class DownloadingMark : public QWidget, public AccessibleControl {
public:
    inline static const QString name = QStringLiteral("Downloading");

    explicit DownloadingMark(TextStyle style, QWidget* parent = nullptr);

    [[nodiscard]] bool isTurning() const;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }
    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void followMotion();

    TextStyle style_;
    QVariantAnimation* turn_;
};

}  // namespace vevu
