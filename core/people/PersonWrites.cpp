#include "people/PersonWrites.hpp"

#include "model/JSONWriter.hpp"
#include "model/VevuIds.hpp"
#include "people/PeopleError.hpp"
#include "people/PersonBlobs.hpp"
#include "storage/AttachmentRules.hpp"
#include "writes/mentions/MentionRewrite.hpp"

namespace vevu::PersonWrites {

PersonFile newFile(IncomingAttachment file, double now, const AttachmentPrep::Encoder& encoder) {
    IncomingAttachment prepared = AttachmentPrep::prepare(std::move(file), encoder);
    // Compared as sizes: a byte count never fits a signed type worse than
    // the limit does.
    if (prepared.bytes.size() > static_cast<std::size_t>(maxFileBytes)) {
        throw PeopleError::tooLarge(prepared.filename);
    }
    const AttachmentKind kind = AttachmentRules::classify(prepared.mimeType, prepared.filename);
    const auto size = static_cast<std::int64_t>(prepared.bytes.size());
    return PersonFile{
        .id = VevuIds::newId("pfile"),
        .kind = kind,
        .mimeType = std::move(prepared.mimeType),
        .filename = std::move(prepared.filename),
        .size = size,
        .createdAt = now,
        .stored = std::nullopt,
        .bytes = std::move(prepared.bytes),
    };
}

PersonFile newPhoto(const IncomingAttachment& file, double now, const AttachmentPrep::Encoder& encoder) {
    std::optional<IncomingAttachment> picture = AttachmentPrep::avatar(file, encoder);
    if (!picture) throw PeopleError::notAPhoto();
    return newFile(std::move(*picture), now, encoder);
}

std::size_t rowBytes(const JSONValue& row) {
    // Measuring writes the row, reads it back and strips it. Writing and
    // reading back change nothing in a row that survives JSON text, so only
    // a row that does not is taken through them, to fail as they would.
    if (!row.survivesJSONText()) {
        (void)JSONValue::parse(toJSONText(row));
    }
    const JSONObject* object = row.objectValue();
    if (object == nullptr) return 0;
    return toJSONText(PersonBlobs::strippingBlobData(*object)).size();
}

void checkRowSize(const JSONValue& row, const JSONValue* replaced) {
    const std::size_t size = rowBytes(row);
    if (size <= maxRowBytes) return;
    if (replaced == nullptr || size > rowBytes(*replaced)) throw PeopleError::tooBigToSync();
}

Note rewriteMentions(const Note& note, const std::vector<std::string>& oldTokens, const std::string& newToken) {
    return MentionRewrite::Rewriters(oldTokens, newToken).apply(note);
}

}  // namespace vevu::PersonWrites
