// A person's birthday in a form row, shown by what the text holds:
//  - a day ("1990-05-17"): "Birthday" with a date picker, and a remove button;
//  - any other text: that text, raw and editable, in a "Birthday" field, and
//    the remove button; such a text is never rewritten;
//  - nothing: an "Add birthday" button, which writes today's date in UTC.
// The picker works on calendar days, so no time zone can move the day. The
// row holds the text it was given and reports every edit as the new text.
// While the raw field is being typed in it stays, even once the text reads
// as a day or is empty; the row changes its look when the field is left or
// Return is pressed.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QDateEdit;
class QLineEdit;

namespace vevu {

class FormRowTitle;
class IconTextButton;
class RemoveButton;

class BirthdayRow : public QWidget {
public:
    using EditAction = std::function<void(const std::string& value)>;
    // Milliseconds since 1970, read when "Add birthday" is pressed.
    using Clock = std::function<double()>;

    enum class Look { addButton, datePicker, rawText };

    explicit BirthdayRow(EditAction edit, Clock now = {}, QWidget* parent = nullptr);

    void setValue(const std::string& value);
    [[nodiscard]] const std::string& value() const { return value_; }
    [[nodiscard]] Look look() const { return look_; }

    [[nodiscard]] QDateEdit& datePicker() const { return *datePicker_; }
    [[nodiscard]] QLineEdit& rawField() const { return *rawField_; }
    [[nodiscard]] IconTextButton& addButton() const { return *addButton_; }
    [[nodiscard]] RemoveButton& removeButton() const { return *removeButton_; }

private:
    void write(std::string value);
    void showValue();
    [[nodiscard]] Look lookOfValue() const;

    EditAction edit_;
    Clock now_;
    std::string value_;
    Look look_ = Look::addButton;
    bool showing_ = false;
    bool typingRaw_ = false;
    FormRowTitle* pickerTitle_;
    QDateEdit* datePicker_;
    QLineEdit* rawField_;
    IconTextButton* addButton_;
    RemoveButton* removeButton_;
};

}  // namespace vevu
