#include "merge/SnapshotLists.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "model/RowOverlay.hpp"

namespace vevu::VaultRecordSync::detail {

namespace {

using Key = VaultSnapshot::CodingKeys;

// The row the vault reads from a JSON row, if it reads one (as
// JSONValue::decodeRows reads each element).
template <class Row>
std::optional<Row> typedRow(const JSONValue& row) {
    // decodeRows' rule for one element, without the lists it works on.
    if (!row.survivesJSONText()) return std::nullopt;
    try {
        return Row::fromJSON(row);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// Where each row of a typed list stands, when the list is in the one shape
// in which the document writes each row on its own: every id
// (canonically) once among the rows as received, and every typed row
// standing on the received row of its id. The document then holds the
// received rows in their order, each with its typed row laid over it.
struct RowShape {
    IdMap<std::size_t> positions;                     // by canonical id
    std::vector<std::optional<std::size_t>> typedAt;  // by position: its typed row

    // None when the list has another shape.
    template <class Row>
    static std::optional<RowShape> of(const std::vector<Row>& typed, const JSONArray& raw) {
        RowShape shape;
        shape.positions.reserve(raw.size());
        for (std::size_t position = 0; position < raw.size(); ++position) {
            const std::string* id = rowStringId(raw[position]);
            if (id != nullptr && !shape.add(*id, position)) return std::nullopt;
        }
        shape.typedAt.resize(raw.size());
        for (std::size_t index = 0; index < typed.size(); ++index) {
            const auto found = shape.find(typed[index].id);
            if (found == shape.positions.end() || shape.typedAt[found->second]) return std::nullopt;
            shape.typedAt[found->second] = index;
        }
        return shape;
    }

    // The row as the document writes it (VaultMerge::overlayRows, for this
    // row alone).
    template <class Row>
    [[nodiscard]] JSONValue written(const std::vector<Row>& typed, const JSONArray& raw, std::size_t position) const {
        if (!typedAt[position]) return raw[position];
        // One raw row with the typed row's id: the list overlay reduces to
        // the overlay of that row, with no lists or id tables to build.
        std::optional<JSONValue> json = JSONValue::from(typed[*typedAt[position]]);
        if (!json) return raw[position];
        return overlayOwnedRowWith(std::move(*json), raw[position], &normalizedRow<Row>);
    }

    // The position of a canonical id; end() when there is none.
    [[nodiscard]] auto find(std::string_view id) const { return positions.find(IdKey(id).view()); }
    [[nodiscard]] auto find(std::string_view id) { return positions.find(IdKey(id).view()); }

    // False when the id (canonically) has a position already.
    bool add(std::string_view id, std::size_t position) {
        const IdKey key(id);
        if (positions.find(key.view()) != positions.end()) return false;
        positions.emplace(std::string(key.view()), position);
        return true;
    }
};

// A typed list in the shape of RowShape, changed row by row.
template <class Row>
class RowsOf final : public TypedRowList {
public:
    // None when the list has another shape.
    static std::unique_ptr<RowsOf> over(std::vector<Row>& typed, JSONArray& raw, bool alwaysPresent) {
        std::optional<RowShape> shape = RowShape::of(typed, raw);
        if (!shape) return nullptr;
        return std::unique_ptr<RowsOf>(new RowsOf(typed, raw, alwaysPresent, std::move(*shape)));
    }

    [[nodiscard]] bool present() const override { return alwaysPresent_ || stored_ || !raw_.empty(); }
    void store() override { stored_ = true; }

    std::optional<DocumentLists::Found> firstRow(const std::string& id) override {
        const auto found = shape_.find(id);
        if (found == shape_.positions.end()) return std::nullopt;
        const std::size_t position = found->second;
        // A row a record brought stands in the document as it came.
        if (pulled_.contains(position)) return DocumentLists::Found{position, raw_[position].objectValue()};
        written_ = shape_.written(typed_, raw_, position);
        return DocumentLists::Found{position, written_.objectValue()};
    }

    std::size_t append(JSONValue row) override {
        const std::size_t position = raw_.size();
        if (const std::string* id = rowStringId(row)) (void)shape_.add(*id, position);
        pulled_[position] = typedRow<Row>(row);
        raw_.push_back(std::move(row));
        shape_.typedAt.emplace_back();
        removed_.push_back(false);
        return position;
    }

    void replace(std::size_t position, JSONValue row) override {
        pulled_[position] = typedRow<Row>(row);
        raw_[position] = std::move(row);
    }

    void remove(const std::string& id) override {
        const auto found = shape_.find(id);
        if (found == shape_.positions.end()) return;
        removed_[found->second] = true;
        shape_.positions.erase(found);
    }

    void removeAt(std::size_t position) override {
        if (position >= raw_.size()) return;
        removed_[position] = true;
        if (const std::string* id = rowStringId(raw_[position])) {
            const auto found = shape_.find(*id);
            if (found != shape_.positions.end() && found->second == position) shape_.positions.erase(found);
        }
    }

    // The typed rows follow the received rows' order, as reading the
    // document would give them.
    void finish() override {
        JSONArray raw;
        std::vector<Row> typed;
        raw.reserve(raw_.size());
        typed.reserve(typed_.size() + pulled_.size());
        for (std::size_t position = 0; position < raw_.size(); ++position) {
            if (removed_[position]) continue;
            raw.push_back(std::move(raw_[position]));
            if (const auto pulled = pulled_.find(position); pulled != pulled_.end()) {
                if (pulled->second) typed.push_back(std::move(*pulled->second));
            } else if (shape_.typedAt[position]) {
                typed.push_back(std::move(typed_[*shape_.typedAt[position]]));
            }
        }
        raw_ = std::move(raw);
        typed_ = std::move(typed);
    }

private:
    RowsOf(std::vector<Row>& typed, JSONArray& raw, bool alwaysPresent, RowShape shape)
        : typed_(typed), raw_(raw), alwaysPresent_(alwaysPresent), shape_(std::move(shape)) {
        removed_.assign(raw_.size(), false);
    }

    std::vector<Row>& typed_;
    JSONArray& raw_;
    bool alwaysPresent_;
    bool stored_ = false;
    RowShape shape_;  // positions: rows not removed
    std::vector<bool> removed_;
    // By position: the rows records brought, read as typed rows.
    std::unordered_map<std::size_t, std::optional<Row>> pulled_;
    JSONValue written_;  // the row firstRow() last gave
};

// The written rows of these ids (exactly), when the list has the shape of
// RowShape.
template <class Row>
std::optional<JSONArray> writtenRowsOf(const std::vector<Row>& typed, const JSONArray& raw, const StringSet& ids) {
    const std::optional<RowShape> shape = RowShape::of(typed, raw);
    if (!shape) return std::nullopt;
    JSONArray rows;
    for (const std::string& id : ids) {
        const auto found = shape->find(id);
        if (found == shape->positions.end()) continue;
        JSONValue row = shape->written(typed, raw, found->second);
        if (const std::string* writtenId = rowStringId(row); writtenId != nullptr && *writtenId == id) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

template <class Row>
bool forEachWrittenRowOf(const std::vector<Row>& typed, const JSONArray& raw,
                         const std::function<void(JSONValue row)>& take) {
    const std::optional<RowShape> shape = RowShape::of(typed, raw);
    if (!shape) return false;
    for (std::size_t position = 0; position < raw.size(); ++position) take(shape->written(typed, raw, position));
    return true;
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
    static const std::vector<StoredAttachment> kNoAttachments;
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
    static const std::vector<StoredAttachment> kNoAttachments;
    switch (key) {
        case Key::brains: return forEachWrittenRowOf(s.brains, s.rawBrains, take);
        case Key::notes: return forEachWrittenRowOf(s.notes, s.rawNotes, take);
        case Key::tags: return forEachWrittenRowOf(s.tags, s.rawTags, take);
        case Key::todos: return forEachWrittenRowOf(s.todos, s.rawTodos, take);
        case Key::attachments:
            return forEachWrittenRowOf(s.attachments ? *s.attachments : kNoAttachments, s.rawAttachments, take);
        default: return false;
    }
}

SnapshotLists::SnapshotLists(VaultSnapshot& snapshot)
    : snapshot_(snapshot), writtenLists_(written_), extraLists_(snapshot.extras) {}

SnapshotLists::~SnapshotLists() = default;

SnapshotLists::Holding SnapshotLists::holdingOf(std::string_view key) {
    if (const auto known = holdings_.find(key); known != holdings_.end()) return known->second;
    const std::optional<Key> codingKey = VaultSnapshot::codingKey(key);
    Holding holding = Holding::extra;
    if (codingKey) {
        if (std::unique_ptr<TypedRowList> rows = rowListOf(snapshot_, *codingKey)) {
            rowLists_.emplace(std::string(key), std::move(rows));
            holding = Holding::rows;
        } else {
            writeWhole(*codingKey);
            holding = Holding::written;
        }
    }
    holdings_.emplace(std::string(key), holding);
    return holding;
}

void SnapshotLists::writeWhole(Key key) {
    std::optional<JSONValue> part = snapshot_.encodableField(key);
    if (!part) return;
    // Inside the document, as the whole document would be checked.
    part->requireJSONText(1);
    written_.set(std::string(VaultSnapshot::keyName(key)), std::move(*part));
}

bool SnapshotLists::isList(std::string_view key) {
    switch (holdingOf(key)) {
        case Holding::rows: return rowLists_.find(key)->second->present();
        case Holding::written: return writtenLists_.isList(key);
        case Holding::extra: return extraLists_.isList(key);
    }
    return false;
}

std::optional<SnapshotLists::Found> SnapshotLists::firstRow(std::string_view key, const std::string& id) {
    switch (holdingOf(key)) {
        case Holding::rows: return rowLists_.find(key)->second->firstRow(id);
        case Holding::written: return writtenLists_.firstRow(key, id);
        case Holding::extra: return extraLists_.firstRow(key, id);
    }
    return std::nullopt;
}

void SnapshotLists::store(std::string_view key) {
    switch (holdingOf(key)) {
        case Holding::rows: return rowLists_.find(key)->second->store();
        case Holding::written: return writtenLists_.store(key);
        case Holding::extra: return extraLists_.store(key);
    }
}

std::size_t SnapshotLists::append(std::string_view key, JSONValue row) {
    switch (holdingOf(key)) {
        case Holding::rows: store(key); return rowLists_.find(key)->second->append(std::move(row));
        case Holding::written: return writtenLists_.append(key, std::move(row));
        case Holding::extra: return extraLists_.append(key, std::move(row));
    }
    return 0;
}

void SnapshotLists::replace(std::string_view key, std::size_t position, JSONValue row) {
    switch (holdingOf(key)) {
        case Holding::rows: return rowLists_.find(key)->second->replace(position, std::move(row));
        case Holding::written: return writtenLists_.replace(key, position, std::move(row));
        case Holding::extra: return extraLists_.replace(key, position, std::move(row));
    }
}

void SnapshotLists::removeFirst(std::string_view key, const std::string& id) {
    switch (holdingOf(key)) {
        // Ids are unique in a list held row by row.
        case Holding::rows: return rowLists_.find(key)->second->remove(id);
        case Holding::written: return writtenLists_.removeFirst(key, id);
        case Holding::extra: return extraLists_.removeFirst(key, id);
    }
}

void SnapshotLists::removeAll(std::string_view key, const std::string& id) {
    switch (holdingOf(key)) {
        case Holding::rows: return rowLists_.find(key)->second->remove(id);
        case Holding::written: return writtenLists_.removeAll(key, id);
        case Holding::extra: return extraLists_.removeAll(key, id);
    }
}

void SnapshotLists::removeAt(std::string_view key, std::size_t position) {
    switch (holdingOf(key)) {
        case Holding::rows: return rowLists_.find(key)->second->removeAt(position);
        case Holding::written: return writtenLists_.removeAt(key, position);
        case Holding::extra: return extraLists_.removeAt(key, position);
    }
}

void SnapshotLists::finish() {
    for (auto& [key, list] : rowLists_) list->finish();
    rowLists_.clear();
    writtenLists_.finish();
    extraLists_.finish();
    // Read as the vault reads its document, key by key; a list that was
    // absent and stayed so reads as an empty one.
    VaultSnapshot read = VaultSnapshot::fromParsedJSON(JSONValue(std::move(written_)));
    for (const auto& [key, holding] : holdings_) {
        if (holding == Holding::written) snapshot_.takeField(*VaultSnapshot::codingKey(key), std::move(read));
    }
    written_ = JSONObject{};
    holdings_.clear();
}

}  // namespace vevu::VaultRecordSync::detail
