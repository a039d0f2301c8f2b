// A list of a vault's rows that carries what was once worked out about it
// (where each id stands, say) for as long as the rows stay as they were.
//
// It reads like the std::vector it holds. Every access that could change
// the rows drops what is known: a non-const element, iterator or data
// pointer, an insertion, removal or assignment, a conversion to a mutable
// vector and edit(). Knowledge therefore never outlives the rows it was
// worked out from, whoever changes the list and however. (A reference or
// iterator got before knowledge was kept must not be written through
// afterwards, as it must not be used after the list reallocates.)
//
// Copies share the rows until one of them changes (the one that changes
// takes a copy of its own first) and share the knowledge, which is
// immutable and reference counted: a copy of a vault's lists costs a few
// counts, whichever thread takes it, and knows what the original knew. A
// reference, pointer or iterator got from a changing access is valid only
// until the list is next copied, as it is only until the list reallocates.
// Two lists carrying the same knowledge object hold the rows it was worked
// out from: knowledge about a pair of lists (typed rows and the rows as
// received) is kept by both and counts only while both still carry it.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vevu {

// What a list knows about its rows; each kind of knowledge derives from it.
class RowKnowledge {
public:
    virtual ~RowKnowledge() = default;

protected:
    RowKnowledge() = default;
    RowKnowledge(const RowKnowledge&) = default;
    RowKnowledge& operator=(const RowKnowledge&) = default;
};

template <class T>
class RowList {
public:
    using Vector = std::vector<T>;
    using value_type = T;
    using size_type = typename Vector::size_type;
    using difference_type = typename Vector::difference_type;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = typename Vector::iterator;
    using const_iterator = typename Vector::const_iterator;
    using reverse_iterator = typename Vector::reverse_iterator;
    using const_reverse_iterator = typename Vector::const_reverse_iterator;
    using allocator_type = typename Vector::allocator_type;

    RowList() noexcept : rows_(noRows()) {}
    RowList(Vector rows) : rows_(std::make_shared<Vector>(std::move(rows))) {}
    RowList(std::initializer_list<T> rows) : rows_(std::make_shared<Vector>(rows)) {}
    template <class Iterator>
    RowList(Iterator first, Iterator last) : rows_(std::make_shared<Vector>(first, last)) {}

    RowList(const RowList&) = default;
    RowList& operator=(const RowList&) = default;
    // The list moved from holds no rows and knows nothing.
    RowList(RowList&& other) noexcept : rows_(std::exchange(other.rows_, noRows())), known_(std::move(other.known_)) {
        other.known_.clear();
    }
    RowList& operator=(RowList&& other) noexcept {
        if (this == &other) return *this;
        rows_ = std::exchange(other.rows_, noRows());
        known_ = std::move(other.known_);
        other.known_.clear();
        return *this;
    }
    RowList& operator=(Vector rows) {
        rows_ = std::make_shared<Vector>(std::move(rows));
        known_.clear();
        return *this;
    }
    RowList& operator=(std::initializer_list<T> rows) {
        rows_ = std::make_shared<Vector>(rows);
        known_.clear();
        return *this;
    }

    // ---- Reading -------------------------------------------------------------

    [[nodiscard]] const Vector& rows() const noexcept { return *rows_; }
    operator const Vector&() const noexcept { return *rows_; }

    [[nodiscard]] size_type size() const noexcept { return rows_->size(); }
    [[nodiscard]] bool empty() const noexcept { return rows_->empty(); }
    [[nodiscard]] size_type capacity() const noexcept { return rows_->capacity(); }
    [[nodiscard]] const_iterator begin() const noexcept { return rows_->cbegin(); }
    [[nodiscard]] const_iterator end() const noexcept { return rows_->cend(); }
    [[nodiscard]] const_iterator cbegin() const noexcept { return rows_->cbegin(); }
    [[nodiscard]] const_iterator cend() const noexcept { return rows_->cend(); }
    [[nodiscard]] const_reverse_iterator rbegin() const noexcept { return rows_->crbegin(); }
    [[nodiscard]] const_reverse_iterator rend() const noexcept { return rows_->crend(); }
    [[nodiscard]] const T& operator[](size_type i) const noexcept { return (*rows_)[i]; }
    [[nodiscard]] const T& at(size_type i) const { return rows_->at(i); }
    [[nodiscard]] const T& front() const noexcept { return rows_->front(); }
    [[nodiscard]] const T& back() const noexcept { return rows_->back(); }
    [[nodiscard]] const T* data() const noexcept { return rows_->data(); }

    // ---- Changing: each drops what is known ----------------------------------

    [[nodiscard]] Vector& edit() {
        known_.clear();
        return own();
    }
    // Explicit, so that handing the list to a reader of a const vector keeps
    // what is known.
    explicit operator Vector&() & { return edit(); }
    // The rows, moved out (copied when another list shares them); the list
    // is left empty. (No implicit conversion from an rvalue list does this:
    // beside the one to a const vector it would make every such conversion
    // ambiguous to the reader.)
    [[nodiscard]] Vector take() {
        Vector rows = std::move(edit());
        rows_ = noRows();
        return rows;
    }

    [[nodiscard]] iterator begin() { return edit().begin(); }
    [[nodiscard]] iterator end() { return edit().end(); }
    [[nodiscard]] reverse_iterator rbegin() { return edit().rbegin(); }
    [[nodiscard]] reverse_iterator rend() { return edit().rend(); }
    [[nodiscard]] T& operator[](size_type i) { return edit()[i]; }
    [[nodiscard]] T& at(size_type i) { return edit().at(i); }
    [[nodiscard]] T& front() { return edit().front(); }
    [[nodiscard]] T& back() { return edit().back(); }
    [[nodiscard]] T* data() { return edit().data(); }

    void push_back(const T& row) { edit().push_back(row); }
    void push_back(T&& row) { edit().push_back(std::move(row)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return edit().emplace_back(std::forward<Args>(args)...);
    }
    // A position is taken as its distance from the start: a list that shares
    // its rows takes a copy of its own first, and the position would point
    // into the shared rows.
    template <class... Args>
    iterator insert(const_iterator at, Args&&... args) {
        const difference_type offset = at - cbegin();
        Vector& rows = edit();
        return rows.insert(rows.cbegin() + offset, std::forward<Args>(args)...);
    }
    template <class... Args>
    iterator emplace(const_iterator at, Args&&... args) {
        const difference_type offset = at - cbegin();
        Vector& rows = edit();
        return rows.emplace(rows.cbegin() + offset, std::forward<Args>(args)...);
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const difference_type from = first - cbegin();
        const difference_type to = last - cbegin();
        Vector& rows = edit();
        return rows.erase(rows.cbegin() + from, rows.cbegin() + to);
    }
    void pop_back() { edit().pop_back(); }
    void clear() noexcept {
        known_.clear();
        rows_ = noRows();
    }
    void resize(size_type count) { edit().resize(count); }
    template <class... Args>
    void assign(Args&&... args) {
        edit().assign(std::forward<Args>(args)...);
    }
    void swap(RowList& other) noexcept {
        rows_.swap(other.rows_);
        known_.swap(other.known_);
    }
    // Room for more rows changes none of them: what is known stays.
    void reserve(size_type count) { own().reserve(count); }
    void shrink_to_fit() { own().shrink_to_fit(); }

    // ---- Knowledge -----------------------------------------------------------

    // What is known about the rows as they are, of type K; null when
    // nothing of that kind is.
    template <class K>
    [[nodiscard]] std::shared_ptr<const K> known() const noexcept {
        for (const std::shared_ptr<const RowKnowledge>& knowledge : known_) {
            if (auto kind = std::dynamic_pointer_cast<const K>(knowledge)) return kind;
        }
        return nullptr;
    }
    // Whether anything at all is known.
    [[nodiscard]] bool knowsSomething() const noexcept { return !known_.empty(); }
    // Whether this very knowledge is kept here.
    [[nodiscard]] bool keeps(const std::shared_ptr<const RowKnowledge>& knowledge) const noexcept {
        return std::find(known_.begin(), known_.end(), knowledge) != known_.end();
    }
    // Keeps what was just worked out from the rows as they are now, beside
    // what else is known, until they next change; it takes the place of
    // knowledge of the same kind.
    void know(std::shared_ptr<const RowKnowledge> knowledge) {
        const RowKnowledge& added = *knowledge;
        for (std::shared_ptr<const RowKnowledge>& held : known_) {
            if (typeid(*held) == typeid(added)) {
                held = std::move(knowledge);
                return;
            }
        }
        known_.push_back(std::move(knowledge));
    }

    friend bool operator==(const RowList& a, const RowList& b) { return a.rows_ == b.rows_ || *a.rows_ == *b.rows_; }
    friend bool operator==(const RowList& a, const Vector& b) { return *a.rows_ == b; }

private:
    // The one empty vector that lists without rows of their own point to;
    // never changed, since every list that points to it shares it.
    static const std::shared_ptr<Vector>& noRows() noexcept {
        static const std::shared_ptr<Vector> none = std::make_shared<Vector>();
        return none;
    }
    // The rows, this list's alone: copied first while another list shares
    // them. A count of one cannot rise meanwhile: only a copy of this very
    // list would raise it.
    Vector& own() {
        if (rows_.use_count() != 1) {
            rows_ = std::make_shared<Vector>(*rows_);
        } else {
            // The count is read relaxed. The last other list may have been
            // dropped on another thread just now, after reading the rows
            // there: its release of the count pairs with this acquire, so
            // that those reads happen before the writes that follow here.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *rows_;
    }

    std::shared_ptr<Vector> rows_;
    std::vector<std::shared_ptr<const RowKnowledge>> known_;
};

// The knowledge of type K that a pair of lists (typed rows and the rows as
// received) shares; null unless both keep the same one.
template <class K, class A, class B>
[[nodiscard]] std::shared_ptr<const K> sharedKnowledge(const RowList<A>& a, const RowList<B>& b) noexcept {
    std::shared_ptr<const K> known = a.template known<K>();
    if (!known || !b.keeps(known)) return nullptr;
    return known;
}

// Gives both lists of a pair the same knowledge.
template <class A, class B>
void shareKnowledge(RowList<A>& a, RowList<B>& b, const std::shared_ptr<const RowKnowledge>& knowledge) {
    a.know(knowledge);
    b.know(knowledge);
}

}  // namespace vevu
