// One named part of the on-disk vault: what its file should hold, as a value
// the store compares with what it last wrote, and a way to produce the bytes
// when the two differ.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "model/JSONCoding.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {

// Part name -> the bytes of its file, as the store loads them.
using LoadedParts = std::map<std::string, std::string>;

// A value of any type with ==, compared with another only when both hold the
// same type: values of different types are always different. Copies share
// the value, which is never changed.
class PartValue {
public:
    template <std::equality_comparable T>
    [[nodiscard]] static PartValue of(T value) {
        return PartValue(std::make_shared<const Held<T>>(std::move(value)));
    }

    // The value when it is a T; nullptr otherwise.
    template <class T>
    [[nodiscard]] const T* as() const noexcept {
        const auto* held = dynamic_cast<const Held<T>*>(held_.get());
        return held ? &held->value : nullptr;
    }

    friend bool operator==(const PartValue& a, const PartValue& b) { return a.held_->equals(*b.held_); }

private:
    struct Base {
        virtual ~Base() = default;
        virtual bool equals(const Base& other) const = 0;
    };
    template <class T>
    struct Held final : Base {
        explicit Held(T v) : value(std::move(v)) {}
        bool equals(const Base& other) const override {
            const auto* same = dynamic_cast<const Held<T>*>(&other);
            return same != nullptr && same->value == value;
        }
        T value;
    };

    explicit PartValue(std::shared_ptr<const Base> held) : held_(std::move(held)) {}

    std::shared_ptr<const Base> held_;
};

template <class T>
concept JSONEncodable = requires(const T& value) {
    { JSONCoding<T>::encode(value) } -> std::same_as<JSONValue>;
};

struct VaultFilePart {
    // Produces the file's bytes; may throw, which fails the save.
    using Encode = std::function<std::string()>;

    // A part whose file is the compact JSON of the compared value itself.
    template <class T>
    requires std::equality_comparable<T> && JSONEncodable<T> VaultFilePart(std::string partName, T compared)
        : name(std::move(partName)), value(PartValue::of(std::move(compared))) {
        encode = [held = value] { return toJSONText(JSONCoding<T>::encode(*held.template as<T>())); };
    }

    // A part compared by one value and written by a separate encoder, for
    // parts whose bytes are not simply their compared value.
    VaultFilePart(std::string partName, PartValue comparing, Encode encoder)
        : name(std::move(partName)), value(std::move(comparing)), encode(std::move(encoder)) {}
    template <std::equality_comparable T>
    VaultFilePart(std::string partName, T comparing, Encode encoder)
        : name(std::move(partName)), value(PartValue::of(std::move(comparing))), encode(std::move(encoder)) {}

    // The file is name + ".json", directly in the store's folder.
    std::string name;
    PartValue value;
    Encode encode;
};

}  // namespace vevu
