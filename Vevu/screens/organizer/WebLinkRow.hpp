// The sharing row of the brain editor: a symbol and a title that name the
// web app ("Share on vevu.app"), and an arrow at the trailing edge that says
// the link leaves the app. The whole row is one button; its accessible
// description says where it goes ("Opens vevu.app in your browser").
#pragma once

#include <QAbstractButton>
#include <QString>

namespace vevu {

class TextLabel;

class WebLinkRow : public QAbstractButton {
public:
    WebLinkRow(const QString& icon, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setHint(const QString& hint);
    [[nodiscard]] TextLabel& titleLabel() const { return *title_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    TextLabel* title_;
};

}  // namespace vevu
