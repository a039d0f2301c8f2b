/*
 * Keeps the parent id in value_, apart from the combo box's current index, and translates between
 * the two. Entry 0 stands for no parent and entry n + 1 for choices_[n]. setChoices and setValue
 * both finish in showValue, which turns the id into an index with signals blocked; pick goes the
 * other way and is where onPicked_ gets called.
 */
#include "Vevu/screens/organizer/ParentPicker.hpp"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace vevu {

ParentPicker::ParentPicker(const QString& name, const QString& topLevelTitle, QWidget* parent)
    : QComboBox(parent), topLevelTitle_(topLevelTitle) {
    setAccessibleName(name);
    view()->setAccessibleName(name);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    addItem(topLevelTitle_);
    // activated is emitted for the user's own choice, not for setCurrentIndex, and also when the
    // same entry is chosen again.
    connect(this, &QComboBox::activated, this, [this](int index) { pick(index); });
    showValue();
}

void ParentPicker::setChoices(std::vector<ParentChoice> choices) {
    if (choices == choices_) return;
    choices_ = std::move(choices);
    QStringList labels;
    labels.reserve(static_cast<qsizetype>(choices_.size()) + 1);
    labels.append(topLevelTitle_);
    for (const ParentChoice& choice : choices_) labels.append(QString::fromStdString(choice.label));
    // clear and addItems move the current index, which a listener could take for a pick; value_
    // stays as it was.
    const QSignalBlocker quiet(this);
    clear();
    addItems(labels);
    showValue();
}

void ParentPicker::setValue(std::optional<std::string> parentId, const QString& unlistedLabel) {
    value_ = std::move(parentId);
    unlistedLabel_ = unlistedLabel;
    showValue();
}

void ParentPicker::showValue() {
    const QSignalBlocker quiet(this);
    if (!value_) {
        setCurrentIndex(0);
        return;
    }
    const auto found = std::ranges::find(choices_, *value_, &ParentChoice::id);
    if (found != choices_.end()) {
        setCurrentIndex(static_cast<int>(found - choices_.begin()) + 1);
        return;
    }
    // Kept as it is, shown but not chosen.
    setPlaceholderText(unlistedLabel_);
    // Index -1 selects nothing, which makes the combo box draw the placeholder text.
    setCurrentIndex(-1);
}

void ParentPicker::pick(int index) {
    if (index < 0) return;
    if (index == 0) {
        value_.reset();
    } else if (static_cast<std::size_t>(index) <= choices_.size()) {
        // Undoes the shift made by the top-level entry: index 3 gives choices_[2].
        value_ = choices_[static_cast<std::size_t>(index) - 1].id;
    } else {
        return;
    }
    if (onPicked_) onPicked_(value_);
}

ParentPickerRow::ParentPickerRow(const QString& label, const QString& topLevelTitle, QWidget* parent)
    : QWidget(parent), picker_(new ParentPicker(label, topLevelTitle, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(picker_);
    row->addWidget(title, 1);
    row->addWidget(picker_, 1);
}

}  // namespace vevu
