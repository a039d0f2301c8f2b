// The titled card that holds one section of a list page (the Today page's
// blocks): a heading row (the title, read as a heading, and an optional
// one-line meta text at the trailing edge) over the caller's body, 12 pixels
// apart, on a card of 18 pixels' padding. It keeps nothing but what it is
// given: a redraw sets the title, the meta and the body again in place.
//
//   auto* panel = new Panel(QStringLiteral("Commitments"), QStringLiteral("3 open"), list);
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace vevu {

class HeadingLabel;
class TextLabel;
class VevuCard;

class Panel : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 18;
    static constexpr int spacing = 12;

    // The panel takes ownership of the body; null leaves it empty.
    Panel(const QString& title, std::optional<QString> meta, QWidget* body, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // None hides the meta text.
    void setMeta(const std::optional<QString>& meta);
    // Puts another body in, deleting the one before; the same body again
    // changes nothing.
    void setBody(QWidget* body);

    [[nodiscard]] HeadingLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& metaLabel() const { return *meta_; }
    [[nodiscard]] QWidget* body() const { return body_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void alignMetaOnTitleBaseline();

    VevuCard* card_;
    QVBoxLayout* column_;
    HeadingLabel* title_;
    TextLabel* meta_;
    QWidget* body_ = nullptr;
};

}  // namespace vevu
