// One section of a settings-style form: an optional header, the rows in one
// rounded group on the surface colour, and an optional footer in the
// footnote style and the secondary colour. FormColumn stacks sections in a
// scrolling column, the container a form's owner places them in.
//
//   auto* section = new FormSection(tr("Emails"));
//   section->addRow(contactRows);
//   column->addSection(section);
#pragma once

#include <QScrollArea>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace vevu {

class TextLabel;

class FormSection : public QWidget {
public:
    static constexpr int groupPadding = 10;
    static constexpr double groupRadius = 10;

    // An empty header or footer is left out.
    explicit FormSection(const QString& header = {}, const QString& footer = {}, QWidget* parent = nullptr);

    // The section takes ownership of the row.
    void addRow(QWidget* row);
    [[nodiscard]] QVBoxLayout& rows() const { return *rows_; }
    // The group the rows sit in.
    [[nodiscard]] QWidget& group() const { return *group_; }

    // Null when left out.
    [[nodiscard]] TextLabel* header() const { return header_; }
    [[nodiscard]] TextLabel* footer() const { return footer_; }

private:
    TextLabel* header_ = nullptr;
    QWidget* group_;
    QVBoxLayout* rows_;
    TextLabel* footer_ = nullptr;
};

// Sections one under the other, scrolling when taller than the view.
class FormColumn : public QScrollArea {
public:
    // The room between two sections.
    static constexpr int sectionGap = 18;

    explicit FormColumn(QWidget* parent = nullptr);

    // The column takes ownership of a section or of any widget built of
    // sections (a whole form).
    void addSection(QWidget* section);

private:
    QVBoxLayout* sections_;
};

}  // namespace vevu
