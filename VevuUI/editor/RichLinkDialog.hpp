// The window of the link prompt: a title ("Add link", or "Edit link" for a
// link the text already has), the address field and, in this order, "Save",
// "Open" and "Remove link" (only for an existing link), and "Cancel". Return
// saves; Escape and "Cancel" reject the dialog. What the buttons do is the
// prompt's (editor/RichLinkPrompt.hpp); this is only the look.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace vevu {

class TextLabel;

class RichLinkDialog : public QDialog {
    Q_OBJECT

public:
    explicit RichLinkDialog(QWidget* parent = nullptr);

    // The title and the buttons for a new link or an existing one.
    void setExisting(bool existing);
    [[nodiscard]] bool isExisting() const { return existing_; }

    [[nodiscard]] QLineEdit& field() const { return *field_; }
    [[nodiscard]] QPushButton& saveButton() const { return *save_; }
    [[nodiscard]] QPushButton& openButton() const { return *open_; }
    [[nodiscard]] QPushButton& removeButton() const { return *remove_; }
    [[nodiscard]] QPushButton& cancelButton() const { return *cancel_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // "Remove link" reads as destructive: in the system red.
    void paintRemoveButton();

    bool existing_ = false;
    TextLabel* title_;
    QLineEdit* field_;
    QPushButton* save_;
    QPushButton* open_;
    QPushButton* remove_;
    QPushButton* cancel_;
};

}  // namespace vevu
