// The e-mail addresses or phone numbers of a person, one row per contact:
// a label menu, the value field and a remove button. Labels show
// capitalised ("Work") and are stored as given ("work"); a contact whose
// label is not among those offered lists its own label first. Rows follow
// the contacts by id, so a row keeps its focus and caret while the list
// around it changes. Every edit reports the whole new list.
#pragma once

#include <QString>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "people/LabeledContact.hpp"

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace vevu {

class RemoveButton;

// Each word's first letter upper-case and the rest lower-case ("email"
// gives "Email", "cell phone" gives "Cell Phone").
[[nodiscard]] QString capitalizedLabel(std::string_view label);

class ContactRows : public QWidget {
public:
    using EditAction = std::function<void(const std::vector<LabeledContact>& items)>;

    // `email` chooses the value field's title ("Email" or "Phone"), its input
    // hints and the remove buttons' names.
    ContactRows(std::vector<std::string> labels, const QString& placeholder, bool email, EditAction edit,
                QWidget* parent = nullptr);
    ~ContactRows() override;
    ContactRows(const ContactRows&) = delete;
    ContactRows& operator=(const ContactRows&) = delete;

    void setItems(std::vector<LabeledContact> items);
    [[nodiscard]] const std::vector<LabeledContact>& items() const { return items_; }

    [[nodiscard]] int rowCount() const;
    [[nodiscard]] QComboBox& labelPicker(int row) const;
    [[nodiscard]] QLineEdit& valueField(int row) const;
    [[nodiscard]] RemoveButton& removeButton(int row) const;

private:
    class Row;

    void showItems();
    // Puts the rows in the layout in their new order; the unused ones are
    // already out of it.
    void placeRows(const std::vector<Row*>& next, const std::vector<Row*>& kept);
    void removeContacts(const std::string& id);
    void report();
    [[nodiscard]] std::size_t indexOf(const Row& row) const;

    std::vector<std::string> labels_;
    QString placeholder_;
    bool email_;
    EditAction edit_;
    std::vector<LabeledContact> items_;
    std::vector<Row*> rows_;
    QVBoxLayout* layout_;
};

}  // namespace vevu
