// What the people list shows when it shows nobody: the people symbol, a
// title and a description, centred, 30 points below the rows above it,
// with the rest of the space left free beneath.
#pragma once

#include <QString>
#include <QWidget>

namespace vevu {

class TextLabel;

class PeopleEmptyState : public QWidget {
public:
    static constexpr int topPadding = 30;

    explicit PeopleEmptyState(QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& description);
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& description() const { return *description_; }

private:
    TextLabel* title_;
    TextLabel* description_;
};

}  // namespace vevu
