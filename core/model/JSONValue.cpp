/*
 * Copies, destroys, compares and checks JSON value trees, and finds or changes object members by
 * key. Keys stay unique under canonical text equality, which set and fromMembers uphold and
 * pairMembers relies on. Trees may be deeply nested, so copying and destruction recurse for a
 * bounded number of levels, counted per thread, and then go on with a worklist on the heap, while
 * comparison and the check before writing use a worklist throughout. Strings live either as an own
 * std::string or as a SharedText, and the accessors convert between the two on demand.
 */
#include "model/JSONValue.hpp"

#include <cmath>
#include <unordered_map>

#include "model/JSONNumberText.hpp"
#include "model/TextEquality.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {
namespace {

// Above this many members, duplicate detection and object equality use a hash
// index instead of pairwise comparison, so a hostile object with many keys
// costs linear time.
constexpr std::size_t kIndexThreshold = 32;

std::string canonicalKey(const std::string& key) { return canonicalText(key); }

using KeyIndex = std::unordered_map<std::string, std::size_t>;

// Maps each canonical key to its place in members, so two spellings of one key share an entry. The
// places hold only while members is unchanged.
KeyIndex buildIndex(const JSONObject::Members& members) {
    KeyIndex index;
    index.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) index.emplace(canonicalKey(members[i].first), i);
    return index;
}

// How deep copying and destruction may recurse before they walk the rest of
// a tree with a heap worklist.
constexpr int kMaxRecursion = 64;
// Counted per thread rather than passed down, because the nesting runs through destructors and
// copies of the containers' elements, which take no depth argument.
thread_local int releaseRecursion = 0;
thread_local int copyRecursion = 0;

struct RecursionGuard {
    explicit RecursionGuard(int& depth) : depth_(depth) { ++depth_; }
    ~RecursionGuard() { --depth_; }
    RecursionGuard(const RecursionGuard&) = delete;
    RecursionGuard& operator=(const RecursionGuard&) = delete;
    int& depth_;
};

// Moves every non-empty container child of `value` into `pending`.
void moveContainerChildren(JSONValue& value, std::vector<JSONValue>& pending) {
    auto take = [&pending](JSONValue& child) {
        const JSONArray* array = child.arrayValue();
        const JSONObject* object = child.objectValue();
        if ((array && !array->empty()) || (object && !object->empty())) pending.push_back(std::move(child));
    };
    if (JSONArray* array = value.arrayValue()) {
        for (JSONValue& child : *array) take(child);
    } else if (JSONObject* object = value.objectValue()) {
        for (std::size_t i = 0; i < object->size(); ++i) take(object->valueAt(i));
    }
}

using PairStack = std::vector<std::pair<const JSONValue*, const JSONValue*>>;

// Expects both values to be of one kind. Sharing a payload settles equality without reading the
// text. Numbers compare as doubles, so 0.0 equals -0.0 and a not-a-number differs even from
// itself.
bool scalarsEqual(const JSONValue& a, const JSONValue& b) {
    switch (a.kind()) {
        case JSONValue::Kind::string: return a.sharesStringWith(b) || textEqual(*a.stringValue(), *b.stringValue());
        case JSONValue::Kind::number: return *a.numberValue() == *b.numberValue();
        case JSONValue::Kind::boolean: return *a.boolValue() == *b.boolValue();
        case JSONValue::Kind::null: return true;
        default: return false;
    }
}

// Pairs each member of a with b's member of the same key; false when a key
// of a is missing from b. Sizes are equal and keys unique, so that makes the
// key sets equal.
bool pairMembers(const JSONObject& a, const JSONObject& b, PairStack& work) {
    if (a.size() != b.size()) return false;
    if (a.size() > kIndexThreshold) {
        const KeyIndex index = buildIndex(b.members());
        for (const auto& [key, value] : a) {
            auto found = index.find(canonicalKey(key));
            if (found == index.end()) return false;
            // Queues the value pair without comparing it; drainEqual does that. Pairs left in work
            // after a false return are of no use, and the callers give up then.
            work.emplace_back(&value, &b.valueAt(found->second));
        }
        return true;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Members usually come in the same order; try that place first.
        const JSONValue* other = a.keyAt(i) == b.keyAt(i) ? &b.valueAt(i) : b.find(a.keyAt(i));
        if (!other) return false;
        work.emplace_back(&a.valueAt(i), other);
    }
    return true;
}

// Compares the queued pairs with an explicit stack, so nesting depth costs
// heap, not call stack.
bool drainEqual(PairStack& work) {
    while (!work.empty()) {
        const auto [a, b] = work.back();
        work.pop_back();
        if (a->kind() != b->kind()) return false;
        if (const JSONArray* left = a->arrayValue()) {
            const JSONArray& right = *b->arrayValue();
            if (left->size() != right.size()) return false;
            // Pushed from the back so that the first elements are popped, and compared, first.
            for (std::size_t i = left->size(); i-- > 0;) work.emplace_back(&(*left)[i], &right[i]);
        } else if (const JSONObject* leftObject = a->objectValue()) {
            if (!pairMembers(*leftObject, *b->objectValue(), work)) return false;
        } else if (!scalarsEqual(*a, *b)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// --- JSONObject -------------------------------------------------------------

JSONObject::JSONObject(std::initializer_list<Member> members) {
    members_.reserve(members.size());
    for (const Member& member : members) set(member.first, member.second);
}

// Looks for duplicates first and, when there are none, takes the whole vector over as it is. Up to
// the threshold the search is pairwise, at most 32 * 31 / 2 = 496 comparisons, and needs no hash
// index.
JSONObject JSONObject::fromMembers(Members members) {
    JSONObject object;
    const std::size_t n = members.size();
    bool duplicates = false;
    if (n > kIndexThreshold) {
        KeyIndex seen;
        seen.reserve(n);
        for (std::size_t i = 0; i < n && !duplicates; ++i) {
            duplicates = !seen.emplace(canonicalKey(members[i].first), i).second;
        }
    } else {
        // ASCII keys are canonically equal only when their bytes are, so a plain comparison
        // suffices if all keys are ASCII.
        bool allAscii = true;
        for (const Member& member : members) allAscii = allAscii && isAsciiText(member.first);
        for (std::size_t i = 1; i < n && !duplicates; ++i) {
            for (std::size_t j = 0; j < i && !duplicates; ++j) {
                const std::string& a = members[i].first;
                const std::string& b = members[j].first;
                duplicates = allAscii ? a == b : textEqual(a, b);
            }
        }
    }
    if (!duplicates) {
        object.members_ = std::move(members);
        return object;
    }
    // Rare: rebuild, letting each repeated key overwrite in place.
    KeyIndex placeOf;
    object.members_.reserve(n);
    for (Member& member : members) {
        std::string key = canonicalKey(member.first);
        // The size before the push is the place the member will get. For a:1, b:2, a:3 the second
        // a finds place 0, giving a:3, b:2 in that order and with the first spelling of the key.
        auto [it, inserted] = placeOf.emplace(std::move(key), object.members_.size());
        if (inserted) {
            object.members_.push_back(std::move(member));
        } else {
            object.members_[it->second].second = std::move(member.second);
        }
    }
    return object;
}

// Tries exact bytes over all members before any canonical comparison, so an exact hit stays cheap.
// The second pass finds a key stored with a precomposed letter when the caller spells it as a base
// letter and a combining accent. Gives -1 when neither pass matches.
std::ptrdiff_t JSONObject::indexOf(std::string_view key) const {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].first == key) return static_cast<std::ptrdiff_t>(i);
    }
    // Canonically equivalent spellings need a non-ASCII text on one side.
    const bool keyIsAscii = isAsciiText(key);
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const std::string& candidate = members_[i].first;
        if (keyIsAscii && isAsciiText(candidate)) continue;
        if (text::canonicallyEqual(candidate, key)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// The pointer leads into members_, so adding or erasing a member, or destroying the object, can
// leave it dangling.
const JSONValue* JSONObject::find(std::string_view key) const {
    const std::ptrdiff_t i = indexOf(key);
    return i < 0 ? nullptr : &members_[static_cast<std::size_t>(i)].second;
}

JSONValue* JSONObject::find(std::string_view key) {
    const std::ptrdiff_t i = indexOf(key);
    return i < 0 ? nullptr : &members_[static_cast<std::size_t>(i)].second;
}

const std::string* JSONObject::findString(std::string_view key) const {
    const JSONValue* value = find(key);
    return value ? value->stringValue() : nullptr;
}

// An existing member keeps its place and its spelling of the key; only the value changes. A new
// one goes last. The returned reference is good until members are next added or erased.
JSONValue& JSONObject::set(std::string key, JSONValue value) {
    const std::ptrdiff_t i = indexOf(key);
    if (i >= 0) {
        JSONValue& slot = members_[static_cast<std::size_t>(i)].second;
        slot = std::move(value);
        return slot;
    }
    return members_.emplace_back(std::move(key), std::move(value)).second;
}

bool JSONObject::erase(std::string_view key) {
    const std::ptrdiff_t i = indexOf(key);
    if (i < 0) return false;
    members_.erase(members_.begin() + i);
    return true;
}

bool operator==(const JSONObject& a, const JSONObject& b) {
    PairStack work;
    return pairMembers(a, b, work) && drainEqual(work);
}

// --- JSONValue --------------------------------------------------------------

JSONValue::~JSONValue() {
    if (isArray() || isObject()) releaseChildren();
}

void JSONValue::releaseChildren() noexcept {
    if (releaseRecursion < kMaxRecursion) {
        ++releaseRecursion;
        // clear destroys the children, whose destructors come back here with the count one higher.
        // At 64 nested levels the count stays put and the worklist takes over.
        if (JSONArray* array = arrayValue()) array->clear();
        if (JSONObject* object = objectValue()) object->clear();
        --releaseRecursion;
        return;
    }
    // Deep below: take the rest of the tree apart with a heap worklist. Each
    // value popped has its container children moved out first, so its own
    // destruction comes back here with nothing left to walk.
    std::vector<JSONValue> pending;
    moveContainerChildren(*this, pending);
    while (!pending.empty()) {
        JSONValue value = std::move(pending.back());
        pending.pop_back();
        moveContainerChildren(value, pending);
    }
}

void JSONValue::copyTree(const JSONValue& source) {
    if (copyRecursion < kMaxRecursion) {
        const RecursionGuard guard(copyRecursion);
        storage_ = source.storage_;
        return;
    }
    // Deep below: copy level by level. Containers are sized before their
    // children are queued, so the queued destinations stay put.
    std::vector<std::pair<const JSONValue*, JSONValue*>> work{{&source, this}};
    auto queue = [&work](const JSONValue& from, JSONValue& to) {
        if (from.isArray() || from.isObject()) {
            work.emplace_back(&from, &to);
        } else {
            to.storage_ = from.storage_;
        }
    };
    while (!work.empty()) {
        const auto [from, to] = work.back();
        work.pop_back();
        if (const JSONArray* array = from->arrayValue()) {
            JSONArray& copy = to->storage_.emplace<JSONArray>(array->size());
            for (std::size_t i = 0; i < array->size(); ++i) queue((*array)[i], copy[i]);
        } else if (const JSONObject* object = from->objectValue()) {
            JSONObject& copy = to->storage_.emplace<JSONObject>();
            copy.members_.reserve(object->size());
            // Adds members straight to the vector, since the source's keys are already unique and
            // set would search for each. Values come in a second pass, once all places exist.
            for (const auto& [key, value] : *object) copy.members_.emplace_back(key, JSONValue());
            for (std::size_t i = 0; i < object->size(); ++i) queue(object->valueAt(i), copy.valueAt(i));
        }
    }
}

// Hands out text the caller may change, so a shared string is first turned into this value's own
// std::string.
std::string* JSONValue::stringValue() {
    if (SharedText* shared = std::get_if<SharedText>(&storage_)) {
        std::string text = shared->release();
        return &storage_.emplace<std::string>(std::move(text));
    }
    return std::get_if<std::string>(&storage_);
}

// A plain string is wrapped anew at each call and the value stays as it is, so two results from it
// need not share a payload.
std::optional<SharedText> JSONValue::sharedStringValue() const {
    if (const SharedText* shared = std::get_if<SharedText>(&storage_)) return *shared;
    if (const std::string* text = std::get_if<std::string>(&storage_)) return SharedText(*text);
    return std::nullopt;
}

// Leaves the value holding std::monostate after a string is taken; a value of another kind is left
// untouched.
std::optional<SharedText> JSONValue::takeSharedString() {
    std::optional<SharedText> taken;
    if (SharedText* shared = std::get_if<SharedText>(&storage_)) {
        taken = std::move(*shared);
    } else if (std::string* text = std::get_if<std::string>(&storage_)) {
        taken = SharedText(std::move(*text));
    } else {
        return std::nullopt;
    }
    storage_.emplace<std::monostate>();
    return taken;
}

bool JSONValue::sharesStringWith(const JSONValue& other) const noexcept {
    const SharedText* mine = std::get_if<SharedText>(&storage_);
    const SharedText* theirs = std::get_if<SharedText>(&other.storage_);
    return mine && theirs && mine->sharesPayloadWith(*theirs);
}

// A string counts when its whole text is a number: "0x1p3" gives 8 and "inf" infinity. Callers
// that want only real numbers test isNumber first, as textFault does.
std::optional<double> JSONValue::numberValue() const noexcept {
    if (const double* d = std::get_if<double>(&storage_)) return *d;
    if (const std::string* s = stringValue()) return numberFromText(*s);
    return std::nullopt;
}

namespace {

enum class TextFault { none, nonFiniteNumber, tooDeep };

// The first reason the value, nested inside `enclosing` levels, cannot make
// the trip through JSON text.
TextFault textFault(const JSONValue& root, std::size_t enclosing) {
    if (!root.isArray() && !root.isObject()) {
        return root.isNumber() && !std::isfinite(*root.numberValue()) ? TextFault::nonFiniteNumber : TextFault::none;
    }
    // Depth counts the container itself, so a root array under 3 enclosing levels has depth 4.
    // kMaxJSONDepth levels pass and one more fails, the same limit the parser keeps.
    std::vector<std::pair<const JSONValue*, std::size_t>> work{{&root, enclosing + 1}};
    while (!work.empty()) {
        const auto [value, depth] = work.back();
        work.pop_back();
        if (const JSONArray* array = value->arrayValue()) {
            if (depth > kMaxJSONDepth) return TextFault::tooDeep;
            for (const JSONValue& child : *array) work.emplace_back(&child, depth + 1);
        } else if (const JSONObject* object = value->objectValue()) {
            if (depth > kMaxJSONDepth) return TextFault::tooDeep;
            for (const auto& member : *object) work.emplace_back(&member.second, depth + 1);
        } else if (value->isNumber() && !std::isfinite(*value->numberValue())) {
            return TextFault::nonFiniteNumber;
        }
    }
    return TextFault::none;
}

}  // namespace

bool JSONValue::survivesJSONText(std::size_t enclosingLevels) const {
    return textFault(*this, enclosingLevels) == TextFault::none;
}

// Throws where survivesJSONText gives false. Too much depth uses the parse error with offset 0, as
// there is no text to point into.
void JSONValue::requireJSONText(std::size_t enclosingLevels) const {
    switch (textFault(*this, enclosingLevels)) {
        case TextFault::none: return;
        case TextFault::nonFiniteNumber: throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
        case TextFault::tooDeep: throw JSONParseError(JSONParseError::Kind::tooDeep, 0);
    }
}

// Catches everything, failed allocations included. A text of null gives an optional holding a null
// value, which differs from the empty optional of a failure.
std::optional<JSONValue> JSONValue::tryParse(std::string_view text) noexcept {
    try {
        return parse(text);
    } catch (...) {
        return std::nullopt;
    }
}

bool operator==(const JSONValue& a, const JSONValue& b) {
    if (a.kind() != b.kind()) return false;
    if (!a.isArray() && !a.isObject()) return scalarsEqual(a, b);
    PairStack work{{&a, &b}};
    return drainEqual(work);
}

}  // namespace vevu
