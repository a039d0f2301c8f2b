// What a screen shows in place of its content when there is nothing to show
// or nothing it may show ("No templates yet", "This todo is gone", the
// locked notice): an icon of the kit's set, a title read as a heading and a
// sentence below, centred near the top of the space. A redraw sets the three
// again in place.
#pragma once

#include <QString>
#include <QWidget>

namespace vevu {

class HeadingLabel;
class SymbolView;
class TextLabel;

class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    EmptyStateView(const QString& icon, const QString& title, const QString& description, QWidget* parent = nullptr);

    void show(const QString& icon, const QString& title, const QString& description);
    // The room left above the icon and beside the text (40 and 24 unless
    // set): a view inside a column that pads its own sides takes none there.
    void setInsets(int top, int sides);

    [[nodiscard]] QString icon() const;
    [[nodiscard]] HeadingLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& descriptionLabel() const { return *description_; }

private:
    SymbolView* icon_ = nullptr;
    HeadingLabel* title_;
    TextLabel* description_;
};

}  // namespace vevu
