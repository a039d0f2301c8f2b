// The row that opens a group inside a list ("Done", "Waiting on Mia"): the
// title, read as a heading, and an optional detail at the trailing edge, the
// whole row in the secondary colour, inset 4 pixels at the sides and 8 at
// the top. It keeps nothing but what it is given: a redraw sets the title
// and the detail again in place.
//
//   auto* heading = new SectionHeading(QStringLiteral("Done"), QStringLiteral("12"));
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace vevu {

class HeadingLabel;
class TextLabel;

class SectionHeading : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideInset = 4;
    static constexpr int topInset = 8;

    explicit SectionHeading(const QString& title, std::optional<QString> detail = std::nullopt,
                            QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // None hides the detail.
    void setDetail(const std::optional<QString>& detail);

    [[nodiscard]] HeadingLabel& titleLabel() const { return *title_; }
    [[nodiscard]] TextLabel& detailLabel() const { return *detail_; }

private:
    HeadingLabel* title_;
    TextLabel* detail_;
};

}  // namespace vevu
