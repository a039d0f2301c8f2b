// The inline line that adds one item at a time: a plus symbol and a text
// field. Return hands the trimmed text to the caller's action, empties the
// field and keeps the keyboard focus in it, so the next item can be typed at
// once; a blank text does nothing and stays as typed. A click anywhere on
// the row puts the focus into the field and never adds. The plus is painted
// in the row, a decoration; the field carries the row's title as its
// accessible name and its placeholder.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "kit/ColorRole.hpp"

class QLineEdit;

namespace vevu {

class AddItemRow : public QWidget {
public:
    using AddAction = std::function<void(const QString&)>;

    [[nodiscard]] QLineEdit& field() const { return *field_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    struct Look {
        QString icon;
        ColorRole iconColor;
        QString title;
        bool framed;
    };

    AddItemRow(const Look& look, AddAction add, QWidget* parent);

    // After a submission has emptied the field and put the focus back; the
    // row may be gone by then if the action deleted it.
    virtual void afterSubmission() {}

    // A click on the row focuses the field.
    virtual void focusFromClick();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void submit();
    [[nodiscard]] qreal iconSideNow() const;
    void placeField();

    Look look_;
    AddAction add_;
    QLineEdit* field_;
};

}  // namespace vevu
