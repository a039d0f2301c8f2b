// What the person and tag pickers of a thought share: a PickerList whose
// rows, add label and empty line are computed again from the typed query on
// every change, the Return rule, and the clearing of the query after every
// act. The pickers never change the vault: linking, unlinking and creating
// go to the owner's `toggle` and `create`, which may rebuild or destroy the
// picker from inside (they run through callSoon, kit/CallSoon.hpp).
//
// The Return rule: the first row not yet on whose label, or a word of it,
// starts with the typed text is linked (Return links, never unlinks); with
// no such row, typed text that may be created is created; otherwise nothing
// happens and the text stays.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vevu {

class PickerList;

class ThoughtPickerList : public QWidget {
public:
    // Asks the owner to link (true) or unlink (false) the item of the id.
    using Toggle = std::function<void(const std::string& id, bool on)>;
    // Asks the owner to add an item made from the typed text to the thought.
    using Create = std::function<void(const std::string& text)>;

    [[nodiscard]] PickerList& list() const { return *list_; }

    // What the current query gives: the normalised typed text handed to
    // `create`, and whether it may be created.
    [[nodiscard]] const std::string& name() const { return shown_.name; }
    [[nodiscard]] bool canAdd() const { return shown_.canAdd; }

protected:
    struct Entry {
        std::string id;
        QString label;
        bool on = false;
        bool typed = false;
    };
    struct Shown {
        std::vector<Entry> entries;
        std::string name;
        bool canAdd = false;
        std::optional<QString> addLabel;
    };

    ThoughtPickerList(const QString& placeholder, const QString& empty, Toggle toggle, Create create, QWidget* parent);

    // The rows and add row for a query (the field's text, untrimmed).
    [[nodiscard]] virtual Shown compute(const std::string& query) const = 0;
    // The icon at the leading edge of an entry's row.
    [[nodiscard]] virtual QWidget* makeIcon(const Entry& entry) const = 0;

    // Shows what the current query gives; the owner's new values call it.
    void rebuild();

    // Canonical forms of ids for membership tests.
    [[nodiscard]] static std::unordered_set<std::string> canonicalIds(const std::vector<std::string>& ids);
    [[nodiscard]] static std::unordered_set<std::string> canonicalIds(const std::unordered_set<std::string>& ids);
    [[nodiscard]] static bool holds(const std::unordered_set<std::string>& canonical, const std::string& id);

private:
    void submit();
    void add();
    // Runs the owner's callback, then empties the query unless the callback
    // destroyed the picker.
    void act(const std::function<void()>& call);

    PickerList* list_;
    Toggle toggle_;
    Create create_;
    Shown shown_;
};

}  // namespace vevu
