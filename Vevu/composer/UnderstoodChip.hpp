// One thing the parser understood in the draft ("#work", "tomorrow 9:00 AM")
// as a small tinted capsule: the symbol, then the text, in forest green on
// a faint forest capsule. Shows values only; assistive technology reads the
// text.
#pragma once

#include <QString>
#include <QWidget>

namespace vevu {

class SymbolLabel;

class UnderstoodChip : public QWidget {
public:
    UnderstoodChip(const QString& text, const QString& symbol, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const;
    [[nodiscard]] QString symbol() const;
    [[nodiscard]] SymbolLabel& label() const { return *label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SymbolLabel* label_;
};

}  // namespace vevu
