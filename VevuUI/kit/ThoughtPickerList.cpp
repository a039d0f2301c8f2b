/*
 * Connects a query field with rows that a derived class computes. Each query change runs rebuild,
 * which stores compute's answer in shown_ and turns it into rows. A click, Return and the add row
 * work from that stored answer and go through act, which calls the owner and then clears the
 * query.
 */
#include "kit/ThoughtPickerList.hpp"

#include <QPointer>
#include <QVBoxLayout>

#include "catalog/ThoughtPickers.hpp"
#include "kit/PickerList.hpp"
#include "kit/PickerRow.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

ThoughtPickerList::ThoughtPickerList(const QString& placeholder, const QString& empty, Toggle toggle, Create create,
                                     QWidget* parent)
    : QWidget(parent),
      list_(new PickerList(placeholder, empty)),
      toggle_(std::move(toggle)),
      create_(std::move(create)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    // There is no first rebuild here: compute is pure virtual during this constructor, so the
    // derived class must call rebuild once its values are set.
    list_->setOnQueryChanged([this](const QString&) { rebuild(); });
    list_->setOnSubmit([this] { submit(); });
    list_->setOnAdd([this] { add(); });
}

void ThoughtPickerList::rebuild() {
    shown_ = compute(list_->query().toStdString());
    std::vector<PickerRow*> rows;
    rows.reserve(shown_.entries.size());
    for (const Entry& entry : shown_.entries) {
        const std::string id = entry.id;
        const bool on = entry.on;
        // The row keeps its own id and state, since the next rebuild replaces shown_; a click asks
        // for the opposite of the state shown.
        rows.push_back(new PickerRow(entry.label, entry.on, entry.typed, makeIcon(entry), [this, id, on] {
            const Toggle toggle = toggle_;
            act([toggle, id, on] {
                if (toggle) toggle(id, !on);
            });
        }));
    }
    list_->setRows(std::move(rows), shown_.entries.empty(), shown_.addLabel);
}

void ThoughtPickerList::submit() {
    std::vector<EnterRow> rows;
    rows.reserve(shown_.entries.size());
    // Same order and length as shown_.entries, so the index enterPick gives fits both.
    for (const Entry& entry : shown_.entries) rows.push_back({entry.label.toStdString(), entry.on});
    if (const std::optional<std::size_t> index = ThoughtPickers::enterPick(list_->query().toStdString(), rows)) {
        const std::string id = shown_.entries[*index].id;
        const Toggle toggle = toggle_;
        act([toggle, id] {
            if (toggle) toggle(id, true);
        });
    } else if (shown_.canAdd) {
        add();
    }
}

void ThoughtPickerList::add() {
    // Copied because the owner may cause a rebuild, which replaces shown_, while create runs.
    const std::string name = shown_.name;
    const Create create = create_;
    act([create, name] {
        if (create) create(name);
    });
}

void ThoughtPickerList::act(const std::function<void()>& call) {
    // `call` holds its own copy of the owner's callback, which may destroy
    // this picker and its members.
    const QPointer<ThoughtPickerList> alive(this);
    call();
    if (alive) list_->setQuery(QString());
}

std::unordered_set<std::string> ThoughtPickerList::canonicalIds(const std::vector<std::string>& ids) {
    std::unordered_set<std::string> canonical;
    for (const std::string& id : ids) canonical.insert(canonicalText(id));
    return canonical;
}

std::unordered_set<std::string> ThoughtPickerList::canonicalIds(const std::unordered_set<std::string>& ids) {
    std::unordered_set<std::string> canonical;
    for (const std::string& id : ids) canonical.insert(canonicalText(id));
    return canonical;
}

// canonical must come from canonicalIds; a set of raw ids could miss an equal id written
// differently.
bool ThoughtPickerList::holds(const std::unordered_set<std::string>& canonical, const std::string& id) {
    return canonical.contains(canonicalText(id));
}

}  // namespace vevu
