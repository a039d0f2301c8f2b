// The frame of the panel's account screens (sign-in, vault loading and sync,
// create vault, unlock, recovery kit): a title, a message and the screen's
// own content in one column that scrolls when the panel is too short for
// it. The column is aligned to the leading edge, 14 points apart, padded by
// 22 points on every edge and as wide as the panel; the title (bold, larger
// than the rest) and the message (callout, secondary) wrap onto as many
// lines as they need.
//
//   PanelScreen screen(QStringLiteral("Create a vault"), QStringLiteral("This account does not have ..."));
//   screen.addContent(new AccountLine(model));
//   screen.addContent(new Messages(model));
#pragma once

#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace vevu {

class TextLabel;

class PanelScreen : public QScrollArea {
    Q_OBJECT

public:
    PanelScreen(const QString& title, const QString& message, QWidget* parent = nullptr);

    // Adds the widget (taken over) to the column below the title, the
    // message and what was added before: full width unless an alignment is
    // given.
    void addContent(QWidget* content, Qt::Alignment alignment = {});
    // Adds fixed room before the next content (on top of the spacing).
    void addSpace(int points);

    [[nodiscard]] TextLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& messageLabel() const { return *message_; }
    // The column's height at this width: what the screen needs so that
    // nothing scrolls.
    [[nodiscard]] int contentHeight(int width) const;

    static constexpr int spacing = 14;
    static constexpr int padding = 22;
    // The title's size: the body's, scaled as a second-level title is.
    static constexpr double titleScale = 17.0 / 13.0;

private:
    QWidget* column_;
    QVBoxLayout* layout_;
    TextLabel* title_;
    TextLabel* message_;
};

}  // namespace vevu
