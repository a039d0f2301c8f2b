/*
 * Converts a capture's status to and from its text through one name table, and builds and reads
 * the receipt's JSON with it. Using a single table for both directions keeps the written and the
 * accepted texts the same.
 */
#include "inlets/LocalCaptureReceipt.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/NameTable.hpp"
#include "model/TextEquality.hpp"

namespace vevu {
namespace {

// A new status needs a row here; without one rawValue() would write it as "queued", and it would
// read back as the wrong status.
constexpr auto kLocalCaptureStatusNames = nameTable<LocalCaptureStatus>({
    {LocalCaptureStatus::filed, "filed"},
    {LocalCaptureStatus::queued, "queued"},
    {LocalCaptureStatus::sent, "sent"},
    {LocalCaptureStatus::rejected, "rejected"},
});

}  // namespace

std::string_view rawValue(LocalCaptureStatus status) noexcept {
    return kLocalCaptureStatusNames.name(status).value_or("queued");
}

std::optional<LocalCaptureStatus> localCaptureStatusFromRawValue(std::string_view raw) noexcept {
    return kLocalCaptureStatusNames.value(raw);
}

LocalCaptureStatus JSONCoding<LocalCaptureStatus>::decode(const JSONValue& json) {
    const std::string* raw = json.stringValue();
    // typeMismatch() must not return, since the next line dereferences the pointer. The same holds
    // for dataCorrupted() below, after which there is no value to give back.
    if (!raw) detail::typeMismatch();
    if (const auto status = localCaptureStatusFromRawValue(*raw)) return *status;
    detail::dataCorrupted();
}

JSONValue JSONCoding<LocalCaptureStatus>::encode(LocalCaptureStatus status) { return JSONValue(rawValue(status)); }

JSONValue LocalCaptureReceipt::toJSON() const {
    // A capture just queued gives only "id" and "status"; a rejected one adds "error", and a filed
    // one adds "noteId".
    return JSONObjectBuilder(4)
        .add("id", id)
        .add("status", status)
        .addIfPresent("noteId", noteId)
        .addIfPresent("error", error)
        .build();
}

LocalCaptureReceipt LocalCaptureReceipt::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    LocalCaptureReceipt receipt;
    receipt.id = in.required<std::string>("id");
    // Required, so the default status of a fresh receipt never stands in for a missing one.
    receipt.status = in.required<LocalCaptureStatus>("status");
    receipt.noteId = in.optional<std::string>("noteId");
    receipt.error = in.optional<std::string>("error");
    return receipt;
}

bool operator==(const LocalCaptureReceipt& a, const LocalCaptureReceipt& b) {
    return textEqual(a.id, b.id) && a.status == b.status && textEqual(a.noteId, b.noteId) &&
           textEqual(a.error, b.error);
}

}  // namespace vevu
