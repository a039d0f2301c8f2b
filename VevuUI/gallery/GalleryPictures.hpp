// One picture per sample, appearance and device pixel ratio.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "kit/Appearance.hpp"

#include <memory>

class QWidget;

namespace vevu::gallery {

inline constexpr Appearance galleryAppearances[] = {Appearance::light, Appearance::dark};
inline constexpr int galleryRatios[] = {1, 2};

// "<Family>-<state>-<light|dark>@<ratio>x.png"
[[nodiscard]] QString pictureName(const QString& family, const QString& state, Appearance appearance, int ratio);

// Every picture name of every registered family, in the order written.
[[nodiscard]] QStringList allPictureNames();

// The sample on a window of the appearance, with a margin around it.
[[nodiscard]] QImage renderSample(std::unique_ptr<QWidget> sample, Appearance appearance, int ratio);

}  // namespace vevu::gallery
