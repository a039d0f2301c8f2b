// A grid of painted choices read as one radio group: the brain editor's
// colour swatches and marks. Each cell is a radio button to assistive
// technology, named by the caller ("Color 3 of 24") and selected while it is
// the chosen one. A click, Space, or an arrow key chooses: Left and Right
// step through the cells, Up and Down a row, and focus follows. Tab reaches
// the group once, at the chosen cell (the first when none is).
//
// The grid shows the choice its owner sets and tells the owner only of the
// user's choices, so setting the choice never writes anything back.
#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;

namespace vevu {

class ChoiceGrid;

// One cell; subclasses paint it.
class ChoiceCell : public QAbstractButton {
public:
    ChoiceCell(const QString& accessibleName, QSize size, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return size_; }
    [[nodiscard]] QSize minimumSizeHint() const override { return size_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Rings the focused cell in the accent colour, inside `area`.
    void paintFocus(QPainter& painter, const QRectF& area, qreal radius) const;

private:
    friend class ChoiceGrid;
    ChoiceGrid* grid_ = nullptr;
    int index_ = 0;
    QSize size_;
};

class ChoiceGrid : public QWidget {
public:
    ChoiceGrid(int columns, int columnSpacing, int rowSpacing, QWidget* parent = nullptr);

    // The grid takes the cell, in reading order.
    void addCell(ChoiceCell* cell);
    [[nodiscard]] const std::vector<ChoiceCell*>& cells() const { return cells_; }

    // Shows this cell chosen (none: no cell); tells nobody.
    void setChosen(std::optional<int> index);
    [[nodiscard]] std::optional<int> chosen() const { return chosen_; }

    // Told of each choice the user makes, with the cell's index.
    void onChosen(std::function<void(int)> chosen) { onChosen_ = std::move(chosen); }

private:
    friend class ChoiceCell;
    void choose(int index);
    void moveFrom(int index, int key);
    // Only the chosen cell (else the first) takes Tab; the others are
    // reached with the arrows or the mouse.
    void updateTabStop();

    int columns_;
    QGridLayout* layout_;
    std::vector<ChoiceCell*> cells_;
    std::optional<int> chosen_;
    std::function<void(int)> onChosen_;
};

}  // namespace vevu
