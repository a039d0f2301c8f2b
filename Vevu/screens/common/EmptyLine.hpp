// The quiet sentence an empty section shows ("Nothing due today."): callout
// text in the secondary colour over the whole width it is given, on as many
// lines as it needs, never cut; its height follows its width.
#pragma once

#include <QString>
#include <QWidget>

#include "kit/TextLabel.hpp"

namespace vevu {

class EmptyLine : public TextLabel {
    Q_OBJECT

public:
    explicit EmptyLine(const QString& text, QWidget* parent = nullptr);
};

}  // namespace vevu
