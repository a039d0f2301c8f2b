// The per-key view of the snapshot that the on-disk vault stores part by
// part, and that the document's encoding writes the row keys from.
#include "model/JSONWriter.hpp"
#include "model/RowFields.hpp"
#include "model/RowOverlayText.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {
namespace {

using S = VaultSnapshot;
using Key = S::CodingKeys;

// Turns the whole list into one JSON value, which both tombstone handlers return from encode().
JSONValue tombstonesJSON(const std::vector<Tombstone>& list) { return encodeJSON(list); }

// A typed collection with its raw list: always written.
template <class Row>
struct TypedRows {
    // Member pointers, not data: a handler holds no snapshot content, so one handler can read or
    // change whichever snapshot is passed to it.
    RowList<Row> S::*typed;
    RowList<JSONValue> S::*raw;

    // Gives a value even when both lists are empty, so the key stays in the document.
    std::optional<JSONValue> encode(const S& s) const {
        return JSONValue(VaultMerge::overlayRows((s.*typed).rows(), (s.*raw).rows()));
    }
    // Must write what encode() gives, since toJSON() uses one and toJSONText() the other. True
    // even for empty lists, which tells the caller to keep the key it has already written.
    bool append(const S& s, std::string& out) const {
        VaultMerge::appendOverlaidRows(out, (s.*typed).rows(), (s.*raw).rows());
        return true;
    }
    // The raw list counts too: a change in a row that never decoded shows up only there.
    bool same(const S& a, const S& b) const {
        return rowfields::same((a.*typed).rows(), (b.*typed).rows()) && a.*raw == b.*raw;
    }
    // Both lists go together. With only one copied, the next write would lay typed rows over the
    // raw rows of a different snapshot.
    void copy(S& to, const S& from) const {
        to.*typed = from.*typed;
        to.*raw = from.*raw;
    }
    void take(S& to, S& from) const {
        to.*typed = std::move(from.*typed);
        to.*raw = std::move(from.*raw);
    }
};

// The attachments: written when the typed list (absent counts as empty) or
// the raw list holds a row.
template <class Row>
struct OptionalTypedRows {
    std::optional<RowList<Row>> S::*typed;
    RowList<JSONValue> S::*raw;

    // With no typed list and one raw row, the raw row is still written; with an empty typed list
    // and no raw rows, the key is left out.
    std::optional<JSONValue> encode(const S& s) const {
        const std::optional<RowList<Row>>& rows = s.*typed;
        if ((!rows || rows->empty()) && (s.*raw).empty()) return std::nullopt;
        // Stands in for an absent typed list, so the overlay can run on the raw rows alone.
        static const std::vector<Row> kNoRows;
        return JSONValue(VaultMerge::overlayRows(rows ? rows->rows() : kNoRows, (s.*raw).rows()));
    }
    bool append(const S& s, std::string& out) const {
        const std::optional<RowList<Row>>& rows = s.*typed;
        // The same test as in encode(), made before anything is appended, so false leaves `out`
        // untouched.
        if ((!rows || rows->empty()) && (s.*raw).empty()) return false;
        static const std::vector<Row> kNoRows;
        VaultMerge::appendOverlaidRows(out, rows ? rows->rows() : kNoRows, (s.*raw).rows());
        return true;
    }
    bool same(const S& a, const S& b) const { return rowfields::same(a.*typed, b.*typed) && a.*raw == b.*raw; }
    void copy(S& to, const S& from) const {
        to.*typed = from.*typed;
        to.*raw = from.*raw;
    }
    void take(S& to, S& from) const {
        to.*typed = std::move(from.*typed);
        to.*raw = std::move(from.*raw);
    }
};

// A deletion list that may be absent: written whenever present.
struct OptionalTombstones {
    std::optional<std::vector<Tombstone>> S::*list;

    // A present but empty list is written as an empty array; only an absent one leaves the key
    // out. Decoding a document creates these lists up front, so a snapshot read from one writes
    // them back even when empty.
    std::optional<JSONValue> encode(const S& s) const {
        const auto& tombstones = s.*list;
        return tombstones ? std::optional(tombstonesJSON(*tombstones)) : std::nullopt;
    }
    bool same(const S& a, const S& b) const { return rowfields::same(a.*list, b.*list); }
    void copy(S& to, const S& from) const { to.*list = from.*list; }
    // Moving from an optional does not reset it: if `from` had a list, it still counts as present
    // afterwards, with unspecified contents.
    void take(S& to, S& from) const { to.*list = std::move(from.*list); }
};

// Any other deletion list: written when not empty.
struct Tombstones {
    std::vector<Tombstone> S::*list;

    // Leaving out an empty list loses nothing, because reading a document without the key leaves
    // the list empty as well.
    std::optional<JSONValue> encode(const S& s) const {
        return (s.*list).empty() ? std::nullopt : std::optional(tombstonesJSON(s.*list));
    }
    bool same(const S& a, const S& b) const { return rowfields::same(a.*list, b.*list); }
    void copy(S& to, const S& from) const { to.*list = from.*list; }
    void take(S& to, S& from) const { to.*list = std::move(from.*list); }
};

// Rows held as JSON: written as held when not empty.
template <class List>
struct UntypedRows {
    // Either a plain JSONArray or a RowList of JSON values; the code below must work for both.
    List S::*list;

    std::optional<JSONValue> encode(const S& s) const {
        // The cast brings both list types to a const JSONArray, so the value is built from the
        // held rows without changing them.
        return (s.*list).empty() ? std::nullopt : std::optional(JSONValue(static_cast<const JSONArray&>(s.*list)));
    }
    bool append(const S& s, std::string& out) const {
        if ((s.*list).empty()) return false;
        appendJSONArrayText(out, s.*list);  // in place, not copied
        return true;
    }
    bool same(const S& a, const S& b) const { return a.*list == b.*list; }
    void copy(S& to, const S& from) const { to.*list = from.*list; }
    void take(S& to, S& from) const { to.*list = std::move(from.*list); }
};

// "revision", "updatedAt", "vault", "settings": not parts of their own.
struct HeadKey {
    // No value here means that toJSON() and toJSONText() have to write these four keys themselves.
    std::optional<JSONValue> encode(const S&) const { return std::nullopt; }
    // Reports no difference even when, say, the revisions differ, so a caller that cares about
    // these keys must compare them on its own.
    bool same(const S&, const S&) const { return true; }
    void copy(S&, const S&) const {}
    void take(S&, S&) const {}
};

// Writes what encode() gives; for the fields that have no cheaper way.
template <class Field>
bool appendEncoded(const Field& field, const S& s, std::string& out) {
    // Builds the whole value before writing it. When there is none, `out` is unchanged and the
    // result is false.
    const std::optional<JSONValue> value = field.encode(s);
    if (value) appendJSONText(out, *value);
    return value.has_value();
}

// Chosen at compile time: a handler with a fitting append() writes directly, the others go through
// encode(). An append() whose parameters do not fit is not reported, it just falls back to
// encode().
template <class Field>
bool appendField(const Field& field, const S& s, std::string& out) {
    if constexpr (requires { field.append(s, out); }) {
        return field.append(s, out);
    } else {
        return appendEncoded(field, s, out);
    }
}

// Calls `f` with the field handler of the key.
template <class F>
decltype(auto) onField(Key key, F&& f) {
    // The return type is deduced, so `f` must return the same type for each handler. The handler
    // is a temporary, so `f` must not keep a reference to it. A new key without a case here would
    // end up at HeadKey and be neither written nor copied.
    switch (key) {
        case Key::brains: return f(TypedRows<Brain>{&S::brains, &S::rawBrains});
        case Key::notes: return f(TypedRows<StoredNote>{&S::notes, &S::rawNotes});
        case Key::tags: return f(TypedRows<StoredTag>{&S::tags, &S::rawTags});
        case Key::todos: return f(TypedRows<StoredTodo>{&S::todos, &S::rawTodos});
        case Key::attachments: return f(OptionalTypedRows<StoredAttachment>{&S::attachments, &S::rawAttachments});
        case Key::deletedAttachments: return f(OptionalTombstones{&S::deletedAttachments});
        case Key::deletedNotes: return f(OptionalTombstones{&S::deletedNotes});
        case Key::deletedTodos: return f(OptionalTombstones{&S::deletedTodos});
        case Key::themes: return f(UntypedRows<JSONArray>{&S::themes});
        case Key::calendarAccounts: return f(UntypedRows<JSONArray>{&S::calendarAccounts});
        case Key::calendarEvents: return f(UntypedRows<JSONArray>{&S::calendarEvents});
        case Key::mailAccounts: return f(UntypedRows<JSONArray>{&S::mailAccounts});
        case Key::emails: return f(UntypedRows<JSONArray>{&S::emails});
        case Key::people: return f(UntypedRows<RowList<JSONValue>>{&S::people});
        case Key::deletedCalendarAccounts: return f(Tombstones{&S::deletedCalendarAccounts});
        case Key::deletedCalendarEvents: return f(Tombstones{&S::deletedCalendarEvents});
        case Key::deletedMailAccounts: return f(Tombstones{&S::deletedMailAccounts});
        case Key::deletedMailMessages: return f(Tombstones{&S::deletedMailMessages});
        case Key::deletedPeople: return f(Tombstones{&S::deletedPeople});
        case Key::todoTemplates: return f(UntypedRows<JSONArray>{&S::todoTemplates});
        case Key::deletedTodoTemplates: return f(Tombstones{&S::deletedTodoTemplates});
        case Key::revision:
        case Key::updatedAt:
        case Key::vault:
        case Key::settings: break;
    }
    return f(HeadKey{});
}

}  // namespace

// No value means that the key is to be left out of the document.
std::optional<JSONValue> VaultSnapshot::encodableField(CodingKeys key) const {
    return onField(key, [this](const auto& field) { return field.encode(*this); });
}

// Appends the value only, not the key. On false nothing was added, and toJSONText() then cuts off
// the key it wrote beforehand.
bool VaultSnapshot::appendEncodableField(CodingKeys key, std::string& out) const {
    return onField(key, [&](const auto& field) { return appendField(field, *this, out); });
}

bool VaultSnapshot::sameField(CodingKeys key, const VaultSnapshot& other) const {
    return onField(key, [&](const auto& field) { return field.same(*this, other); });
}

void VaultSnapshot::copyField(CodingKeys key, const VaultSnapshot& other) {
    // Copying onto itself would change nothing, so the work is skipped.
    if (&other == this) return;
    onField(key, [&](const auto& field) { field.copy(*this, other); });
}

// Takes only the members behind this key; the rest of `other` stays as it was, so a caller can
// take several keys one after another.
void VaultSnapshot::takeField(CodingKeys key, VaultSnapshot&& other) {
    // Moving a list onto itself could lose its rows.
    if (&other == this) return;
    onField(key, [&](const auto& field) { field.take(*this, other); });
}

}  // namespace vevu
