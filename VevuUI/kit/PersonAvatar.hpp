// A person's round picture: their photo when the given bytes decode, else
// their initial (kit/PersonInitial.hpp) in a semibold letter of
// max(size × 0.42, 10) pixels, centred on the quaternary fill. Exactly
// `size` pixels square, clipped to a circle, and hidden from assistive
// technology: the row or card beside it names the person.
//
// The bytes are decoded with QImageReader, within Qt's allocation limit, so a
// picture that claims huge dimensions is refused rather than allocated; bytes
// that do not decode give the initial.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace vevu {

class PersonAvatar : public QWidget {
public:
    // The largest side accepted; a larger, negative or undefined size is
    // held within [0, maxSide].
    static constexpr double maxSide = 1024;
    static constexpr double letterScale = 0.42;
    static constexpr double minimumLetterSize = 10;

    PersonAvatar(QString name, const std::optional<QByteArray>& image, double size, QWidget* parent = nullptr);

    [[nodiscard]] const QString& name() const { return name_; }
    [[nodiscard]] double side() const { return side_; }
    // The decoded picture; null when the initial is shown.
    [[nodiscard]] const QImage& picture() const { return picture_; }
    [[nodiscard]] bool showsPicture() const { return !picture_.isNull(); }

    // The letter shown without a picture, and its font.
    [[nodiscard]] QString letter() const;
    [[nodiscard]] QFont letterFont() const;
    // The letter's size in pixels for an avatar side.
    [[nodiscard]] static double letterSize(double side);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    double side_;
    QImage picture_;
};

}  // namespace vevu
