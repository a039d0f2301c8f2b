// The row overlay written straight into text: the rows of
// VaultMerge::overlayRows(typed, raw) as one JSON array, with the bytes of
// writing that array, but without making the typed rows' JSON first. Each
// typed row is written from its fields over its raw row (OverlaidRowWriter),
// each raw row from where it is held; only a row that differs from its raw
// row goes through the overlay's JSON on its own, since deciding which of
// its values stand takes reading the raw row as the row type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/JSONTextEstimate.hpp"
#include "model/OverlaidRowWriter.hpp"
#include "model/RowOverlay.hpp"

namespace vevu {

// A row type whose members can be handed to a writer one by one.
template <class Row>
concept FieldEncodedRow = JSONRow<Row> && requires(const Row& row, OverlaidRowWriter& writer) {
    row.encodeFields(writer);
};

namespace VaultMerge {

template <FieldEncodedRow Row>
class RowText final : public OverlaySource {
public:
    RowText(std::string& out, const std::vector<Row>& typed) : out_(out), typed_(typed) {
        writable_.reserve(typed.size());
        for (const Row& row : typed) writable_.push_back(rowWritable(row) ? 1 : 0);
    }

    [[nodiscard]] std::size_t typedCount() const override { return typed_.size(); }
    [[nodiscard]] bool writable(std::size_t row) const override { return writable_[row] != 0; }
    [[nodiscard]] const std::string& listedId(std::size_t row) const override { return typed_[row].id; }
    // Every row type writes its id as its "id".
    [[nodiscard]] const std::string* writtenId(std::size_t row) const override { return &typed_[row].id; }
    [[nodiscard]] bool sameUpdateTime(std::size_t row, const JSONValue& raw) const override {
        const JSONValue* rawTime = raw.find("updatedAt");
        if (!rawTime) return false;
        FieldCapture typedTime("updatedAt");
        typed_[row].encodeFields(typedTime);
        return typedTime.value() && *rawTime == *typedTime.value();
    }

    void typedRow(std::size_t row) override {
        separate();
        OverlaidRowWriter writer(out_, nullptr, scratch_);
        typed_[row].encodeFields(writer);
        static_cast<void>(writer.finish());  // nothing to differ from
    }

    void typedOver(std::size_t row, const JSONValue& base) override {
        separate();
        const std::size_t start = out_.size();
        OverlaidRowWriter writer(out_, base.objectValue(), scratch_);
        typed_[row].encodeFields(writer);
        if (writer.finish()) return;
        out_.resize(start);
        const JSONValue typed = typed_[row].toJSON();
        appendJSONTextUnsized(out_, overlayRow<Row>(&typed, base));
    }

    void rawRow(const JSONValue& row) override {
        separate();
        appendJSONTextUnsized(out_, row);  // the document's writer sized the text
    }

private:
    void separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string& out_;
    const std::vector<Row>& typed_;
    std::vector<std::uint8_t> writable_;
    std::vector<std::uint8_t> scratch_;
    bool first_ = true;
};

// The rows of overlayRows(typed, raw) written to `out` as one JSON array,
// the same bytes as writing that array. Throws JSONEncodeError (a
// non-finite number in a raw row), leaving `out` as it was.
template <FieldEncodedRow Row>
void appendOverlaidRows(std::string& out, const std::vector<Row>& typed, const JSONArray& raw) {
    const std::size_t before = out.size();
    out += '[';
    RowText<Row> rows(out, typed);
    try {
        overlayEach(rows, raw);
    } catch (const JSONEncodeError&) {
        out.resize(before);
        throw;
    }
    out += ']';
}

}  // namespace VaultMerge

}  // namespace vevu
