// The todos column's add row: a field that files what is typed as todos
// when Return is pressed. The field empties at once, so the next todo can
// be typed while the last one is filed; when the model files nothing (a
// blank text, a refused write) the text comes back, untrimmed, in place of
// whatever was typed meanwhile. The field keeps the keyboard focus, and
// Return never reaches the window.
//
// Main thread only.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

class TodoAddField : public QLineEdit {
public:
    explicit TodoAddField(std::function<void()> submit, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> submit_;
};

class TodoAddRow : public QWidget {
public:
    static inline const QString placeholder = QStringLiteral("Something to do…");
    static inline const QString fieldName = QStringLiteral("Add a todo");

    explicit TodoAddRow(AppModel& model, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit& field() const { return *field_; }
    void submit();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    TodoAddField* field_;
};

}  // namespace vevu
