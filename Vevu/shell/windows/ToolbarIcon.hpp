// A kit symbol as the icon of a toolbar or menu action: tinted in the
// secondary colour of the widget it is shown in, sharp at ratios 1 and 2.
// Made again when the widget's appearance changes (the tint is baked in).
#pragma once

#include <QIcon>

class QString;
class QWidget;

namespace vevu {

[[nodiscard]] QIcon toolbarIcon(const QString& symbol, const QWidget& shownIn);

}  // namespace vevu
