// A plain button whose label is a little layout of its own (an icon beside
// wrapped lines): the await rows and the Today page's rows open their item
// with it. Return and Enter press it as well as Space, since a row opens on
// Return. Its parts are decoration; assistive technology reads the button,
// named by what the owner sets. It draws nothing but the focus ring.
#pragma once

#include <QAbstractButton>

#include "kit/AccessibleControl.hpp"

namespace vevu {

class RowButton : public QAbstractButton, public AccessibleControl {
public:
    explicit RowButton(QWidget* parent = nullptr);

    // Hides the label's parts from assistive technology: call once they are
    // laid out.
    void quietParts();

    void setSpokenName(const QString& name);
    [[nodiscard]] const QString& spokenName() const { return name_; }

    [[nodiscard]] AccessibleFacts accessibleFacts() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

}  // namespace vevu
