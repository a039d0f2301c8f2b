// The round check in front of a todo: an outlined circle while open, a
// dashed one while proposed, a filled disc with a white check when done.
// When a todo is completed the glyph can celebrate: each change of its
// `celebrate` counter (never the value it was made with) springs the disc
// up, draws the check and spreads a fading ring, unless the celebration is
// disabled or reduce motion is on. The glyph takes the size of the circle
// icon beside text in its font.
//
// The glyph draws in its contents rectangle, and the spreading ring reaches
// past it; a widget is clipped to its own rectangle, so a caller that wants
// the whole ring seen gives the glyph contents margins of haloMargin() (the
// margins are outside the circle, and the size hint grows by them).
#pragma once

#include <QColor>
#include <QWidget>

#include <variant>

#include "kit/ColorRole.hpp"
#include "kit/DoneCheckMotion.hpp"

class QVariantAnimation;

namespace vevu {

class DoneCheckGlyph : public QWidget {
public:
    enum class Look { open, proposed, done };

    // A colour role resolved in the glyph's appearance when painting, or a
    // colour the caller made (a brain's colour).
    using Color = std::variant<ColorRole, QColor>;

    struct Colors {
        Color done;
        Color open;
        Color proposed;
    };

    // How long a caller waits for the celebration before the completed todo
    // moves away.
    static constexpr double duration = 0.65;

    // Whether a celebration plays for a control with this enabled flag: not
    // while reduce motion is on.
    [[nodiscard]] static bool plays(bool enabled);

    // The room the ring needs on each side of a circle `side` across, at its
    // widest.
    [[nodiscard]] static int haloMargin(qreal side);

    DoneCheckGlyph(Look look, Colors colors, int celebrate, bool enabled, QWidget* parent = nullptr);
    ~DoneCheckGlyph() override;

    void setLook(Look look);
    [[nodiscard]] Look look() const { return look_; }
    void setColors(Colors colors);

    // A new value, different from the current one, starts the celebration.
    void setCelebrate(int celebrate);
    [[nodiscard]] int celebrate() const { return celebrate_; }
    void setCelebrationEnabled(bool enabled);
    [[nodiscard]] bool celebrationEnabled() const { return enabled_; }

    // The frame drawn now; at rest outside a celebration.
    [[nodiscard]] DoneCheckProgress progress() const { return progress_; }
    [[nodiscard]] bool isCelebrating() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void celebrateNow();
    void showFrame(DoneCheckProgress progress);
    void settle();
    [[nodiscard]] QColor resolved(const Color& color) const;
    void paintDone(QPainter& painter, const QRectF& area) const;

    Look look_;
    Colors colors_;
    int celebrate_;
    bool enabled_;
    DoneCheckProgress progress_{};
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace vevu
