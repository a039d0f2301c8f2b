#include "merge/SnapshotLists.hpp"

#include <utility>
#include <vector>

#include "merge/RowPositions.hpp"
#include "merge/TypedRowPlaces.hpp"
#include "model/RowOverlay.hpp"

namespace vevu::VaultRecordSync::detail {

namespace {

using Key = VaultSnapshot::CodingKeys;

// Where each row of a typed list stands, when the list is in the one shape
// in which the document writes each row on its own: every id
// (canonically) once among the rows as received, and every typed row
// standing on the received row of its id. The document then holds the
// received rows in their order, each with its typed row laid over it.
//
// A read of the record log that changed the list row by row leaves this
// with the list's two row lists (RowList knowledge), so that the next read
// touching the list does not index it again; any change to either list
// drops it.
struct TypedRowIndex final : RowKnowledge {
    explicit TypedRowIndex(const JSONArray& raw) : positions(raw) {}

    RowPositions positions;                           // rows by canonical id
    std::vector<std::optional<std::size_t>> typedAt;  // by position: its typed row
};

struct RowShape {
    // Shared with the lists it was kept with until it is changed.
    std::shared_ptr<const TypedRowIndex> index;

    // The index the lists keep, else one worked out from them; none when
    // the list has another shape.
    template <class Row>
    static std::optional<RowShape> of(const RowList<Row>& typed, const RowList<JSONValue>& raw) {
        if (std::shared_ptr<const TypedRowIndex> known = sharedKnowledge<TypedRowIndex>(typed, raw)) {
            return RowShape{std::move(known)};
        }
        return of(typed.rows(), raw.rows());
    }

    template <class Row>
    static std::optional<RowShape> of(const std::vector<Row>& typed, const JSONArray& raw) {
        auto index = std::make_shared<TypedRowIndex>(raw);
        RowPositions& positions = index->positions;
        positions.reserve(raw.size());
        // Whether the typed rows stand in order on the first rows, each with
        // exactly that row's id, as reading a list whose rows all read gives
        // them: seen on the same pass, each row being read once.
        bool inPlace = typed.size() <= raw.size();
        for (std::size_t position = 0; position < raw.size(); ++position) {
            const std::string* id = rowStringId(raw[position]);
            if (id != nullptr && !positions.add(*id, position)) return std::nullopt;
            inPlace = inPlace && (position >= typed.size() || (id != nullptr && *id == typed[position].id));
        }
        std::vector<std::optional<std::size_t>>& typedAt = index->typedAt;
        typedAt.resize(raw.size());
        if (inPlace) {
            // The ids being unique, each id finds the row at its own place:
            // no lookups, which for a long list cost more than the rest.
            for (std::size_t i = 0; i < typed.size(); ++i) typedAt[i] = i;
            return RowShape{std::move(index)};
        }
        for (std::size_t i = 0; i < typed.size(); ++i) {
            const std::optional<std::size_t> found = positions.find(typed[i].id);
            if (!found || typedAt[*found]) return std::nullopt;
            typedAt[*found] = i;
        }
        return RowShape{std::move(index)};
    }

    // The position of the id among `raw`, the rows the index was made for
    // or a copy of them.
    [[nodiscard]] std::optional<std::size_t> find(const JSONArray& raw, std::string_view id) const {
        return index->positions.findIn(raw, id);
    }

    // The index to change, looking ids up in `raw`: this one when nobody
    // else holds it any more, else a copy.
    TypedRowIndex& changeable(const JSONArray& raw) {
        std::shared_ptr<TypedRowIndex> own = index.use_count() == 1 ? std::const_pointer_cast<TypedRowIndex>(index)
                                                                    : std::make_shared<TypedRowIndex>(*index);
        own->positions.lookIn(raw);
        index = own;
        return *own;
    }

    // The row as the document writes it (VaultMerge::overlayRows, for this
    // row alone).
    template <class Typed>
    [[nodiscard]] JSONValue written(const Typed& typed, const JSONArray& raw, std::size_t position) const {
        // One raw row with the typed row's id: the list overlay reduces to
        // the overlay of that row, with no lists or id tables to build.
        const std::optional<std::size_t>& at = index->typedAt[position];
        return writtenRow(at ? &typed[*at] : nullptr, raw[position]);
    }
};

// A typed list in the shape of RowShape, changed row by row.
//
// A row a record brings is read into a typed row at once and kept in the
// vault's own typed list: over the typed row the position had, or at the
// end. While the typed rows stay in the order of their positions (a rebuild
// appends every row), finish() only closes the gaps in place. A list that
// lost no row keeps its index for the next read.
template <class Row>
class RowsOf final : public TypedRowList {
public:
    // None when the list has another shape.
    static std::unique_ptr<RowsOf> over(RowList<Row>& typed, RowList<JSONValue>& raw, bool alwaysPresent) {
        std::optional<RowShape> shape = RowShape::of(std::as_const(typed), std::as_const(raw));
        if (!shape) return nullptr;
        return std::unique_ptr<RowsOf>(new RowsOf(typed, raw, alwaysPresent, std::move(*shape)));
    }

    [[nodiscard]] bool present() const override { return alwaysPresent_ || stored_ || !raw_.empty(); }
    void store() override { stored_ = true; }

    std::optional<DocumentLists::Found> firstRow(const std::string& id) override {
        const std::optional<std::size_t> found = index_.positions.find(id);
        if (!found) return std::nullopt;
        const std::size_t position = *found;
        // A row a record brought stands in the document as it came.
        if (pulled_[position]) return DocumentLists::Found{position, raw_[position].objectValue()};
        written_ = shape_.written(typed_, raw_, position);
        return DocumentLists::Found{position, written_.objectValue()};
    }

    std::size_t append(JSONValue row) override {
        const std::size_t position = raw_.size();
        std::optional<Row> typed = JSONValue::decodeRow<Row>(row);
        // The positions read ids from the rows in the list.
        raw_.push_back(std::move(row));
        if (const std::string* id = rowStringId(raw_.back())) (void)index_.positions.add(*id, position);
        index_.typedAt.emplace_back();
        keepTyped(position, std::move(typed));
        pulled_.push_back(true);
        removed_.push_back(false);
        return position;
    }

    void replace(std::size_t position, JSONValue row) override {
        keepTyped(position, JSONValue::decodeRow<Row>(row));
        raw_[position] = std::move(row);
        pulled_[position] = true;
    }

    void remove(const std::string& id) override {
        if (const std::optional<std::size_t> position = index_.positions.erase(id)) {
            removed_[*position] = true;
            anyRemoved_ = true;
        }
    }

    void removeAt(std::size_t position) override {
        if (position >= raw_.size()) return;
        removed_[position] = true;
        anyRemoved_ = true;
        if (const std::string* id = rowStringId(raw_[position])) index_.positions.eraseAt(*id, position);
    }

    // The typed rows follow the received rows' order, as reading the
    // document would give them.
    void finish() override {
        closeGaps(raw_,
                  [&](std::size_t position) { return removed_[position] ? std::nullopt : std::optional(position); });
        if (typedInPositionOrder()) {
            closeGaps(typed_, [&](std::size_t position) { return liveTypedAt(position); });
        } else {
            std::vector<Row> typed;
            typed.reserve(raw_.size());
            for (std::size_t position = 0; position < removed_.size(); ++position) {
                if (const auto index = liveTypedAt(position)) typed.push_back(std::move(typed_[*index]));
            }
            typed_ = std::move(typed);
        }
        keepIndex();
    }

    // finish() keeps the typed row read from a row a record brought, and
    // only moves rows: what the document writes for them is known now.
    [[nodiscard]] std::optional<JSONValue> finishedRow(const std::string& id) const override {
        const std::optional<std::size_t> found = index_.positions.find(id);
        if (!found) return std::nullopt;
        return shape_.written(typed_, raw_, *found);
    }

private:
    // Changing the lists drops what they knew; the shape holds the index.
    RowsOf(RowList<Row>& typed, RowList<JSONValue>& raw, bool alwaysPresent, RowShape shape)
        : typedList_(typed),
          rawList_(raw),
          typed_(typed.edit()),
          raw_(raw.edit()),
          alwaysPresent_(alwaysPresent),
          shape_(std::move(shape)),
          index_(shape_.changeable(raw_)) {
        removed_.assign(raw_.size(), false);
        pulled_.assign(raw_.size(), false);
    }

    // The typed row read from the row a record brought to `position`: it
    // takes the place of the position's typed row (no other position stands
    // on that one), or joins the end of the list.
    void keepTyped(std::size_t position, std::optional<Row> typed) {
        std::optional<std::size_t>& at = index_.typedAt[position];
        if (!typed) {
            at.reset();
        } else if (at) {
            typed_[*at] = std::move(*typed);
        } else {
            at = typed_.size();
            typed_.push_back(std::move(*typed));
        }
    }

    // The typed row of a position that stays; a typed row no position
    // stands on any more is dropped.
    [[nodiscard]] std::optional<std::size_t> liveTypedAt(std::size_t position) const {
        if (removed_[position]) return std::nullopt;
        return index_.typedAt[position];
    }

    [[nodiscard]] bool typedInPositionOrder() const {
        std::optional<std::size_t> previous;
        for (std::size_t position = 0; position < removed_.size(); ++position) {
            const auto index = liveTypedAt(position);
            if (!index) continue;
            if (previous && *index <= *previous) return false;
            previous = index;
        }
        return true;
    }

    // After finish(), when no row went, every position is still the
    // position of its id and the typed rows stand in position order: the
    // index, with the typed rows counted afresh, describes the lists as they
    // are, and the lists keep it. A list that lost rows is indexed anew
    // when next touched.
    void keepIndex() {
        if (anyRemoved_) return;
        std::size_t next = 0;
        for (std::optional<std::size_t>& at : index_.typedAt) {
            if (at) at = next++;
        }
        shareKnowledge(typedList_, rawList_, std::move(shape_.index));
    }

    // Keeps, in place and in order, the elements that positions 0, 1, ...
    // name (`source` gives none for a position that keeps nothing). The
    // named indexes must ascend, so an element is never overwritten before
    // it is moved.
    template <class Element, class Source>
    void closeGaps(std::vector<Element>& elements, const Source& source) {
        std::size_t kept = 0;
        for (std::size_t position = 0; position < removed_.size(); ++position) {
            const std::optional<std::size_t> index = source(position);
            if (!index) continue;
            if (*index != kept) elements[kept] = std::move(elements[*index]);
            ++kept;
        }
        elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(kept), elements.end());
    }

    RowList<Row>& typedList_;
    RowList<JSONValue>& rawList_;
    std::vector<Row>& typed_;
    JSONArray& raw_;
    bool alwaysPresent_;
    bool stored_ = false;
    bool anyRemoved_ = false;
    // index_ (the shape's, owned here): positions of rows not removed;
    // typedAt: each position's typed row, the one read from its pulled row
    // where a record brought one.
    RowShape shape_;
    TypedRowIndex& index_;
    std::vector<bool> removed_;
    std::vector<bool> pulled_;  // by position: a record brought the row
    JSONValue written_;         // the row firstRow() last gave
};

// The written rows of these ids (exactly), when the list has the shape of
// RowShape.
template <class Row>
std::optional<JSONArray> writtenRowsOf(const RowList<Row>& typed, const RowList<JSONValue>& raw, const StringSet& ids) {
    const std::optional<RowShape> shape = RowShape::of(typed, raw);
    if (!shape) return std::nullopt;
    JSONArray rows;
    for (const std::string& id : ids) {
        const std::optional<std::size_t> found = shape->find(raw, id);
        if (!found) continue;
        JSONValue row = shape->written(typed, raw, *found);
        if (const std::string* writtenId = rowStringId(row); writtenId != nullptr && *writtenId == id) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The typed list of the key changed row by row; none when it has another
// shape or the key is no typed list.
std::unique_ptr<TypedRowList> rowListOf(VaultSnapshot& s, Key key) {
    switch (key) {
        case Key::brains: return RowsOf<Brain>::over(s.brains, s.rawBrains, true);
        case Key::notes: return RowsOf<StoredNote>::over(s.notes, s.rawNotes, true);
        case Key::tags: return RowsOf<StoredTag>::over(s.tags, s.rawTags, true);
        case Key::todos: return RowsOf<StoredTodo>::over(s.todos, s.rawTodos, true);
        case Key::attachments: {
            const bool absent = !s.attachments;
            if (absent) s.attachments.emplace();
            auto list = RowsOf<StoredAttachment>::over(*s.attachments, s.rawAttachments, false);
            if (!list && absent) s.attachments.reset();
            return list;
        }
        default: return nullptr;
    }
}

}  // namespace

std::optional<JSONArray> writtenTypedRows(const VaultSnapshot& s, VaultSnapshot::CodingKeys key, const StringSet& ids) {
    static const RowList<StoredAttachment> kNoAttachments;
    switch (key) {
        case Key::brains: return writtenRowsOf(s.brains, s.rawBrains, ids);
        case Key::notes: return writtenRowsOf(s.notes, s.rawNotes, ids);
        case Key::tags: return writtenRowsOf(s.tags, s.rawTags, ids);
        case Key::todos: return writtenRowsOf(s.todos, s.rawTodos, ids);
        case Key::attachments:
            return writtenRowsOf(s.attachments ? *s.attachments : kNoAttachments, s.rawAttachments, ids);
        default: return std::nullopt;
    }
}

bool forEachWrittenTypedRow(const VaultSnapshot& s, VaultSnapshot::CodingKeys key,
                            const std::function<void(JSONValue row)>& take) {
    return forEachTypedRow(s, key, [&take](const auto* typed, const JSONValue& raw) { take(writtenRow(typed, raw)); });
}

SnapshotLists::SnapshotLists(VaultSnapshot& snapshot)
    : snapshot_(snapshot), writtenLists_(written_), extraLists_(snapshot.extras) {}

SnapshotLists::~SnapshotLists() = default;

SnapshotLists::Held& SnapshotLists::held(std::string_view key) {
    if (last_ != lists_.end() && last_->first == key) return last_->second;
    last_ = lists_.find(key);
    if (last_ != lists_.end()) return last_->second;
    Held held{Holding::extra, nullptr};
    if (const std::optional<Key> codingKey = VaultSnapshot::codingKey(key)) {
        held.rows = rowListOf(snapshot_, *codingKey);
        held.holding = held.rows ? Holding::rows : Holding::written;
        if (!held.rows) writeWhole(*codingKey);
    }
    last_ = lists_.emplace(std::string(key), std::move(held)).first;
    return last_->second;
}

void SnapshotLists::writeWhole(Key key) {
    std::optional<JSONValue> part = snapshot_.encodableField(key);
    if (!part) return;
    // Inside the document, as the whole document would be checked.
    part->requireJSONText(1);
    written_.set(std::string(VaultSnapshot::keyName(key)), std::move(*part));
}

bool SnapshotLists::isList(std::string_view key) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: return list.rows->present();
        case Holding::written: return writtenLists_.isList(key);
        case Holding::extra: return extraLists_.isList(key);
    }
    return false;
}

std::optional<SnapshotLists::Found> SnapshotLists::firstRow(std::string_view key, const std::string& id) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: return list.rows->firstRow(id);
        case Holding::written: return writtenLists_.firstRow(key, id);
        case Holding::extra: return extraLists_.firstRow(key, id);
    }
    return std::nullopt;
}

void SnapshotLists::store(std::string_view key) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: return list.rows->store();
        case Holding::written: return writtenLists_.store(key);
        case Holding::extra: return extraLists_.store(key);
    }
}

std::size_t SnapshotLists::append(std::string_view key, JSONValue row) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: list.rows->store(); return list.rows->append(std::move(row));
        case Holding::written: return writtenLists_.append(key, std::move(row));
        case Holding::extra: return extraLists_.append(key, std::move(row));
    }
    return 0;
}

void SnapshotLists::replace(std::string_view key, std::size_t position, JSONValue row) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: return list.rows->replace(position, std::move(row));
        case Holding::written: return writtenLists_.replace(key, position, std::move(row));
        case Holding::extra: return extraLists_.replace(key, position, std::move(row));
    }
}

void SnapshotLists::removeFirst(std::string_view key, const std::string& id) {
    Held& list = held(key);
    switch (list.holding) {
        // Ids are unique in a list held row by row.
        case Holding::rows: return list.rows->remove(id);
        case Holding::written: return writtenLists_.removeFirst(key, id);
        case Holding::extra: return extraLists_.removeFirst(key, id);
    }
}

void SnapshotLists::removeAll(std::string_view key, const std::string& id) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: return list.rows->remove(id);
        case Holding::written: return writtenLists_.removeAll(key, id);
        case Holding::extra: return extraLists_.removeAll(key, id);
    }
}

void SnapshotLists::removeAt(std::string_view key, std::size_t position) {
    Held& list = held(key);
    switch (list.holding) {
        case Holding::rows: return list.rows->removeAt(position);
        case Holding::written: return writtenLists_.removeAt(key, position);
        case Holding::extra: return extraLists_.removeAt(key, position);
    }
}

void SnapshotLists::finish() {
    for (auto& [key, list] : lists_) {
        if (list.rows) list.rows->finish();
        list.rows.reset();
    }
    writtenLists_.finish();
    extraLists_.finish();
    // Read as the vault reads its document, key by key; a list that was
    // absent and stayed so reads as an empty one.
    VaultSnapshot read = VaultSnapshot::fromParsedJSON(JSONValue(std::move(written_)));
    for (const auto& [key, list] : lists_) {
        if (list.holding == Holding::written) snapshot_.takeField(*VaultSnapshot::codingKey(key), std::move(read));
    }
    written_ = JSONObject{};
    lists_.clear();
    last_ = lists_.end();
}

WrittenRows SnapshotLists::finishedRows(const StringSet& recordKeys) const {
    WrittenRows rows;
    for (const auto& [name, held] : lists_) {
        if (!held.rows) continue;
        const TypedRowList& list = *held.rows;
        JSONArray& written = rows[*VaultSnapshot::codingKey(name)];
        const std::string prefix = name + ':';
        for (const std::string& recordKey : recordKeys) {
            if (!recordKey.starts_with(prefix)) continue;
            const std::string id = recordKey.substr(prefix.size());
            std::optional<JSONValue> row = list.finishedRow(id);
            // As writtenTypedRows: only a row written under exactly that id.
            if (!row) continue;
            if (const std::string* writtenId = rowStringId(*row); writtenId != nullptr && *writtenId == id) {
                written.push_back(std::move(*row));
            }
        }
    }
    return rows;
}

}  // namespace vevu::VaultRecordSync::detail
