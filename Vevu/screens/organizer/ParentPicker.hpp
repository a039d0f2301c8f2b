// The "Nested under" picker of the brain and tag editors: "Top level", then
// the parent choices with their path labels. It keeps the parent it is given
// even when that is not among the choices (a parent that was removed, is
// shared, or stands too deep): the picker then shows that parent's label
// without choosing any entry, and value() still gives it, so a save sends it
// back unchanged. Only a pick of the user's changes the value, and only
// through `onPicked`: refilling the choices never writes.
#pragma once

#include <QComboBox>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/organizer/ParentChoices.hpp"

namespace vevu {

class ParentPicker : public QComboBox {
public:
    ParentPicker(const QString& name, const QString& topLevelTitle, QWidget* parent = nullptr);

    // Refills the entries when the choices differ from those shown.
    void setChoices(std::vector<ParentChoice> choices);
    [[nodiscard]] const std::vector<ParentChoice>& choices() const { return choices_; }

    // The parent to show; `unlistedLabel` is shown for one the choices lack.
    void setValue(std::optional<std::string> parentId, const QString& unlistedLabel = {});
    [[nodiscard]] const std::optional<std::string>& value() const { return value_; }

    void onPicked(std::function<void(const std::optional<std::string>&)> picked) { onPicked_ = std::move(picked); }

private:
    void showValue();
    void pick(int index);

    QString topLevelTitle_;
    std::vector<ParentChoice> choices_;
    std::optional<std::string> value_;
    QString unlistedLabel_;
    std::function<void(const std::optional<std::string>&)> onPicked_;
};

// The picker's form row: its label at the leading edge, tied to the picker
// (assistive technology reads the picker as labelled by it), the picker at
// the trailing edge.
class ParentPickerRow : public QWidget {
public:
    ParentPickerRow(const QString& label, const QString& topLevelTitle, QWidget* parent = nullptr);

    [[nodiscard]] ParentPicker& picker() const { return *picker_; }

private:
    ParentPicker* picker_;
};

}  // namespace vevu
