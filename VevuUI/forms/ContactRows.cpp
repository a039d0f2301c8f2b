/*
 * Keeps one row of controls for each contact, with rows_[i] showing items_[i]. A user's edit in a
 * row looks up its position, changes that item and reports the whole list; a removal also goes
 * through showItems(), as setItems() does. showItems() matches rows to contacts by id, drops the
 * rows left over and has placeRows() order the layout. Lists set from outside are shown without
 * being reported.
 */
#include "forms/ContactRows.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "forms/RemoveButton.hpp"

namespace vevu {

// Only white space starts a new word, so "e-mail" becomes "E-mail". The letters after the first
// are lowered too: "WORK" gives "Work".
QString capitalizedLabel(std::string_view label) {
    const QString text = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    QString shown;
    shown.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, since its halves have no case of their own
        // and must not be split.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        shown += wordStart ? character.toUpper() : character.toLower();
        wordStart = character.at(0).isSpace();
        i += length;
    }
    return shown;
}

// One contact's controls. It remembers the id it shows, so the rows can
// follow their contacts when the list changes.
class ContactRows::Row : public QWidget {
public:
    // The handlers keep a reference to the owner, which is also the row's parent and so outlives
    // it.
    Row(std::string id, ContactRows& owner)
        : QWidget(&owner),
          id_(std::move(id)),
          labelPicker_(new QComboBox(this)),
          valueField_(new QLineEdit(this)),
          removeButton_(new RemoveButton(
              owner.email_ ? tr("Remove email") : tr("Remove phone"), [&owner, this] { owner.removeContacts(id_); },
              this)) {
        labelPicker_->setAccessibleName(tr("Label"));
        labelPicker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        labelPicker_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        valueField_->setAccessibleName(owner.email_ ? tr("Email") : tr("Phone"));
        valueField_->setPlaceholderText(owner.placeholder_);
        valueField_->setInputMethodHints(owner.email_ ? Qt::ImhNoPredictiveText | Qt::ImhEmailCharactersOnly
                                                      : Qt::ImhNoPredictiveText);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(labelPicker_, 0, Qt::AlignVCenter);
        layout->addWidget(valueField_, 1, Qt::AlignVCenter);
        layout->addWidget(removeButton_, 0, Qt::AlignVCenter);

        // activated is emitted for the user's choice only, so showContact() can set the index
        // without causing a report. The position is looked up at that moment because rows move as
        // the list changes.
        connect(labelPicker_, &QComboBox::activated, this, [&owner, this](int index) {
            owner.items_[owner.indexOf(*this)].label = labelPicker_->itemData(index).toString().toStdString();
            owner.report();
        });
        // textEdited is likewise silent when showContact() calls setText().
        connect(valueField_, &QLineEdit::textEdited, this, [&owner, this](const QString& text) {
            owner.items_[owner.indexOf(*this)].value = text.toStdString();
            owner.report();
        });
    }

    [[nodiscard]] const std::string& id() const { return id_; }

    // Brings the controls in line with the contact and touches only what differs, so that
    // refreshing the list does not disturb a row in use.
    void showContact(const LabeledContact& contact, const std::vector<std::string>& labels) {
        std::vector<std::string> options;
        if (std::find(labels.begin(), labels.end(), contact.label) == labels.end()) options.push_back(contact.label);
        options.insert(options.end(), labels.begin(), labels.end());
        // Refilling the menu loses its selection, so it is done only when the choices change, for
        // instance when a contact's own label "school" has to go before "work" and "home".
        if (options != options_) {
            options_ = std::move(options);
            labelPicker_->clear();
            for (const std::string& option : options_) {
                // The stored label travels as item data beside the capitalised text, so a choice
                // writes back "work" and not "Work".
                labelPicker_->addItem(capitalizedLabel(option), QString::fromStdString(option));
            }
        }
        // The contact's label is among the options by now, so the search has an entry to find.
        const int current = labelPicker_->findData(QString::fromStdString(contact.label));
        if (labelPicker_->currentIndex() != current) labelPicker_->setCurrentIndex(current);
        const QString value = QString::fromStdString(contact.value);
        // Setting an equal text would still send the caret to the end while the user types.
        if (valueField_->text() != value) valueField_->setText(value);
    }

private:
    std::string id_;
    std::vector<std::string> options_;

public:
    QComboBox* labelPicker_;
    QLineEdit* valueField_;
    RemoveButton* removeButton_;
};

ContactRows::ContactRows(std::vector<std::string> labels, const QString& placeholder, bool email, EditAction edit,
                         QWidget* parent)
    : QWidget(parent),
      labels_(std::move(labels)),
      placeholder_(placeholder),
      email_(email),
      edit_(std::move(edit)),
      layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
}

ContactRows::~ContactRows() = default;

void ContactRows::setItems(std::vector<LabeledContact> items) {
    items_ = std::move(items);
    showItems();
}

// For the accessors below a row must lie in 0 to rowCount() - 1; at() throws for others, and a
// negative number turns into a huge index that throws as well.
int ContactRows::rowCount() const { return static_cast<int>(rows_.size()); }
QComboBox& ContactRows::labelPicker(int row) const { return *rows_.at(static_cast<std::size_t>(row))->labelPicker_; }
QLineEdit& ContactRows::valueField(int row) const { return *rows_.at(static_cast<std::size_t>(row))->valueField_; }
RemoveButton& ContactRows::removeButton(int row) const {
    return *rows_.at(static_cast<std::size_t>(row))->removeButton_;
}

// Gives the index shared by rows_ and items_. The row must be in rows_; for another the result
// would be rows_.size(), which is no valid index.
std::size_t ContactRows::indexOf(const Row& row) const {
    return static_cast<std::size_t>(std::find(rows_.begin(), rows_.end(), &row) - rows_.begin());
}

// Contacts that share the id all go together. The id passed in belongs to the row being removed,
// which stays alive through this call because showItems() only schedules its deletion.
void ContactRows::removeContacts(const std::string& id) {
    std::erase_if(items_, [&id](const LabeledContact& contact) { return contact.id == id; });
    showItems();
    report();
}

// The action receives items_ itself and not a copy, so the list it was handed changes if it calls
// setItems().
void ContactRows::report() {
    if (edit_) edit_(items_);
}

// Every kept row is also in next, so next is at least as long as kept and the comparison stays in
// range. From A B C to A C D, kept is A C, which begins next, and only D is added. From A B to X A
// B it does not, so A and B are taken out and all three added in order.
void ContactRows::placeRows(const std::vector<Row*>& next, const std::vector<Row*>& kept) {
    // Adding and removing rows keeps the others in order: new rows go last.
    if (std::equal(kept.begin(), kept.end(), next.begin(), next.begin() + static_cast<std::ptrdiff_t>(kept.size()))) {
        for (std::size_t i = kept.size(); i < next.size(); ++i) layout_->addWidget(next[i]);
        return;
    }
    // removeWidget() neither hides nor deletes a row, so its widgets live on while it moves.
    for (Row* row : kept) layout_->removeWidget(row);
    for (Row* row : next) layout_->addWidget(row);
}

void ContactRows::showItems() {
    // Each contact takes a row that showed its id, in order, so rows of
    // contacts that stay keep their widgets (and focus); others are made.
    std::unordered_multimap<std::string, Row*> unused;
    unused.reserve(rows_.size());
    for (Row* row : rows_) unused.emplace(row->id(), row);
    std::vector<Row*> next;
    next.reserve(items_.size());
    for (const LabeledContact& contact : items_) {
        // Each match is erased once used, so contacts with the same id get separate rows and no
        // row is handed out twice.
        const auto found = unused.find(contact.id);
        if (found != unused.end()) {
            next.push_back(found->second);
            unused.erase(found);
        } else {
            next.push_back(new Row(contact.id, *this));
        }
    }
    std::unordered_set<Row*> dropped;
    for (const auto& entry : unused) dropped.insert(entry.second);
    // Collected from rows_ because the hash map has no useful order, and placeRows() needs the
    // rows as the layout holds them now.
    std::vector<Row*> kept;
    kept.reserve(rows_.size());
    for (Row* row : rows_) {
        if (!dropped.contains(row)) kept.push_back(row);
    }
    for (const auto& [id, row] : unused) {
        // Hidden at once and deleted once the event that removed it is done.
        row->hide();
        layout_->removeWidget(row);
        row->deleteLater();
    }
    placeRows(next, kept);
    // From here on positions in rows_ and items_ agree again, which the edit handlers rely on
    // through indexOf().
    rows_ = std::move(next);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->showContact(items_[i], labels_);
        // A child made after its parent is already on screen stays hidden until it is shown
        // explicitly.
        rows_[i]->setVisible(true);
    }
}

}  // namespace vevu
