// The title of a form row: optionally a symbol, then plain text. It is a
// QLabel whose buddy is the row's control, so assistive technology reads
// the control as labelled by it (on Linux Qt names a combo box by its
// current entry and takes its label from this relation). Place it beside
// the control, in the same parent.
#pragma once

#include <QLabel>

namespace vevu {

class FormRowTitle : public QLabel {
public:
    // An empty symbol shows the text alone.
    FormRowTitle(const QString& symbol, const QString& text, QWidget& control, QWidget* parent = nullptr);

    [[nodiscard]] const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void reserveSymbolRoom();

    QString symbol_;
};

}  // namespace vevu
