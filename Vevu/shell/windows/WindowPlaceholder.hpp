// A page that stands where a screen of the app will be shown: its name,
// centred, in the secondary colour. The windows show it while the app has
// given them no view of their own for that place.
#pragma once

class QString;
class QWidget;

namespace vevu {

[[nodiscard]] QWidget* makePlaceholderPage(const QString& name, QWidget* parent = nullptr);

}  // namespace vevu
