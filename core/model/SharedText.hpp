// A text that is never changed once made, held once however often it is
// copied: copies share the one payload and cost a reference count, never
// the bytes. A large vault holds most of its bytes in long base64 texts that
// both the row as received and its typed row refer to; sharing them is what
// keeps such a text in memory once.
//
// It reads as a std::string (const) wherever one is expected. Copies may be
// used from several threads at once: the payload is immutable and its count
// atomic.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace vevu {

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string text) : text_(std::make_shared<std::string>(std::move(text))) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}

    [[nodiscard]] const std::string& str() const noexcept { return text_ ? *text_ : emptyText(); }
    operator const std::string&() const noexcept { return str(); }
    operator std::string_view() const noexcept { return str(); }

    [[nodiscard]] std::size_t size() const noexcept { return str().size(); }
    [[nodiscard]] std::size_t length() const noexcept { return str().size(); }
    [[nodiscard]] bool empty() const noexcept { return str().empty(); }
    [[nodiscard]] const char* data() const noexcept { return str().data(); }
    [[nodiscard]] const char* c_str() const noexcept { return str().c_str(); }
    [[nodiscard]] std::string::const_iterator begin() const noexcept { return str().begin(); }
    [[nodiscard]] std::string::const_iterator end() const noexcept { return str().end(); }
    [[nodiscard]] char operator[](std::size_t i) const noexcept { return str()[i]; }

    // Both hold the one payload (copies of each other), which makes them
    // equal without reading the bytes.
    [[nodiscard]] bool sharesPayloadWith(const SharedText& other) const noexcept {
        return text_ != nullptr && text_ == other.text_;
    }
    // The text, moved out when this is its only holder and copied otherwise;
    // this is left empty.
    [[nodiscard]] std::string release();

    // Byte for byte.
    friend bool operator==(const SharedText& a, const SharedText& b) noexcept {
        return a.sharesPayloadWith(b) || a.str() == b.str();
    }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.str() == b; }

private:
    static const std::string& emptyText() noexcept;

    std::shared_ptr<const std::string> text_;
};

}  // namespace vevu
