#include "platform/json/DocumentReader.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <simdjson.h>

namespace vevu::json {
namespace {

namespace dom = simdjson::dom;

// Texts up to this size reuse one parser per thread, whose buffers then
// stay small; a larger text gets a parser of its own, freed after the read,
// so that a vault's worth of buffers is not kept alive.
constexpr std::size_t kReusedParserCapacity = 64 * 1024;

std::uintptr_t pageSize() {
    static const auto size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return size;
}

// simdjson reads up to SIMDJSON_PADDING bytes past the end of the text. That
// is harmless when those bytes lie on the same memory page as the last byte
// of the text (a page is readable as a whole); otherwise the text is copied
// into a padded buffer first.
bool paddingIsReadable(std::string_view text) {
    if (text.empty()) return false;
    const auto last = reinterpret_cast<std::uintptr_t>(text.data() + text.size() - 1);
    return (last % pageSize()) + simdjson::SIMDJSON_PADDING < pageSize();
}

// The document holds every string of the text, unescaped, in one buffer, in
// document order, each after a four-byte length. The walk hands each string
// to the sink once and never goes back, so the whole pages behind the string
// in hand are given back to the system as it goes: the values built from a
// large text and the parse's own copy of its strings are not resident
// together. Pages are released in steps of at least kReleaseStep bytes, and
// only pages wholly inside the strings already passed.
class PassedStrings {
public:
    // Called with each string as it is handed over, before the sink gets it.
    void reached(std::string_view text) {
        const auto start = reinterpret_cast<std::uintptr_t>(text.data()) - kLengthBytes;
        if (releasedUpTo_ == 0) {
            // The buffer begins with the first string's length; a page it
            // shares with whatever lies before the buffer is never released.
            releasedUpTo_ = roundUp(start);
            return;
        }
        const std::uintptr_t end = start - start % pageSize();
        if (end < releasedUpTo_ + kReleaseStep) return;
        if (madvise(reinterpret_cast<void*>(releasedUpTo_), end - releasedUpTo_, MADV_DONTNEED) == 0) {
            releasedUpTo_ = end;
        }
    }

private:
    static constexpr std::uintptr_t kLengthBytes = sizeof(std::uint32_t);
    static constexpr std::uintptr_t kReleaseStep = 1024 * 1024;

    static std::uintptr_t roundUp(std::uintptr_t address) {
        const std::uintptr_t page = pageSize();
        return (address + page - 1) / page * page;
    }

    std::uintptr_t releasedUpTo_ = 0;
};

// simdjson counts a scalar inside the innermost container as one more level.
std::size_t parserDepth(std::size_t maxDepth) { return maxDepth + 1; }

simdjson::error_code prepare(dom::parser& parser, std::size_t capacity, std::size_t depth) {
    if (parser.capacity() >= capacity && parser.max_depth() == depth) return simdjson::SUCCESS;
    return parser.allocate(capacity, depth);
}

class TreeWalk {
public:
    TreeWalk(std::size_t maxDepth, DocumentSink& sink) : maxDepth_(maxDepth), sink_(sink) {}

    // Hands the document to the sink with a stack of open containers instead
    // of recursion; false when it nests deeper than maxDepth.
    [[nodiscard]] bool run(dom::element root) {
        if (!visit(root)) return false;
        while (!open_.empty()) {
            Frame& frame = open_.back();
            if (frame.isObject) {
                if (frame.member == frame.memberEnd) {
                    open_.pop_back();
                    sink_.endObject();
                    continue;
                }
                const dom::key_value_pair member = *frame.member;
                ++frame.member;
                strings_.reached(member.key);
                sink_.key(member.key);
                if (!visit(member.value)) return false;
            } else {
                if (frame.element == frame.elementEnd) {
                    open_.pop_back();
                    sink_.endArray();
                    continue;
                }
                const dom::element element = *frame.element;
                ++frame.element;
                if (!visit(element)) return false;
            }
        }
        return true;
    }

private:
    struct Frame {
        bool isObject = false;
        dom::array::iterator element{};
        dom::array::iterator elementEnd{};
        dom::object::iterator member{};
        dom::object::iterator memberEnd{};
    };

    // Scalars go to the sink; a container is opened and pushed.
    [[nodiscard]] bool visit(dom::element value) {
        switch (value.type()) {
            case dom::element_type::ARRAY: {
                if (open_.size() >= maxDepth_) return false;
                const dom::array array = value.get_array().value_unsafe();
                sink_.beginArray(array.size());
                Frame& frame = open_.emplace_back();
                frame.element = array.begin();
                frame.elementEnd = array.end();
                return true;
            }
            case dom::element_type::OBJECT: {
                if (open_.size() >= maxDepth_) return false;
                const dom::object object = value.get_object().value_unsafe();
                sink_.beginObject(object.size());
                Frame& frame = open_.emplace_back();
                frame.isObject = true;
                frame.member = object.begin();
                frame.memberEnd = object.end();
                return true;
            }
            case dom::element_type::INT64:
                sink_.number(static_cast<double>(value.get_int64().value_unsafe()));
                return true;
            case dom::element_type::UINT64:
                sink_.number(static_cast<double>(value.get_uint64().value_unsafe()));
                return true;
            case dom::element_type::DOUBLE: sink_.number(value.get_double().value_unsafe()); return true;
            case dom::element_type::STRING: {
                const std::string_view text = value.get_string().value_unsafe();
                strings_.reached(text);
                sink_.string(text);
                return true;
            }
            case dom::element_type::BOOL: sink_.boolean(value.get_bool().value_unsafe()); return true;
            case dom::element_type::NULL_VALUE: sink_.null(); return true;
        }
        return true;
    }

    std::size_t maxDepth_;
    DocumentSink& sink_;
    std::vector<Frame> open_;
    PassedStrings strings_;
};

ReadOutcome readWith(dom::parser& parser, std::string_view text, std::size_t maxDepth, DocumentSink& sink) {
    if (prepare(parser, text.size(), parserDepth(maxDepth)) != simdjson::SUCCESS) return ReadOutcome::refused;
    dom::element root;
    const bool inPlace = paddingIsReadable(text);
    if (parser.parse(text.data(), text.size(), /*realloc_if_needed=*/!inPlace).get(root) != simdjson::SUCCESS) {
        return ReadOutcome::refused;
    }
    TreeWalk walk(maxDepth, sink);
    return walk.run(root) ? ReadOutcome::read : ReadOutcome::tooDeep;
}

}  // namespace

ReadOutcome readDocument(std::string_view text, std::size_t maxDepth, DocumentSink& sink) {
    // No text is never a document, and an empty view may carry no pointer at
    // all, which the parser must not be handed.
    if (text.empty()) return ReadOutcome::refused;
    if (text.size() <= kReusedParserCapacity) {
        thread_local dom::parser reused;
        return readWith(reused, text, maxDepth, sink);
    }
    dom::parser own;
    return readWith(own, text, maxDepth, sink);
}

}  // namespace vevu::json
