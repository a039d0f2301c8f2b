// What a list shows when it has nothing to show: a symbol, a title and a
// description, centred at the top of the space.
#pragma once

#include <QWidget>

namespace vevu {

class SymbolView;
class TextLabel;

class UnavailableView : public QWidget {
public:
    explicit UnavailableView(QWidget* parent = nullptr);

    void show(const QString& symbol, const QString& title, const QString& description);
    // The search form: no results for the query as typed.
    void showNoResults(const QString& query);

    [[nodiscard]] QString symbol() const;
    [[nodiscard]] TextLabel& title() const { return *title_; }
    [[nodiscard]] TextLabel& description() const { return *description_; }

private:
    SymbolView* symbol_;
    TextLabel* title_;
    TextLabel* description_;
};

}  // namespace vevu
