// The bottom bar of an editor sheet: at the trailing edge, a cancel button
// that Escape presses and, when the sheet can save, a "Save" button that is
// the default one and that Return (or Enter) presses. While saving is
// disabled the save button stays shown, greyed, and Return does nothing.
// The keys work anywhere in the bar's window. Each action runs from the
// event loop just after the press, so it may close and delete the sheet.
//
//   auto* buttons = new SheetButtons(QStringLiteral("Cancel"), name.isEmpty(),
//                                    [sheet] { sheet->reject(); }, [this] { save(); });
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace vevu {

class SheetButtons : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 16;
    inline static const QString saveTitle = QStringLiteral("Save");

    // Without `onSave` the bar has no save button.
    SheetButtons(const QString& cancelTitle, bool saveDisabled, std::function<void()> onCancel,
                 std::function<void()> onSave = {}, QWidget* parent = nullptr);

    void setCancelTitle(const QString& title);
    void setSaveDisabled(bool disabled);

    [[nodiscard]] QPushButton& cancelButton() const { return *cancel_; }
    // Null when the bar has no save action.
    [[nodiscard]] QPushButton* saveButton() const { return save_; }

private:
    void pressSave();

    std::function<void()> onCancel_;
    std::function<void()> onSave_;
    QPushButton* cancel_;
    QPushButton* save_ = nullptr;
};

}  // namespace vevu
