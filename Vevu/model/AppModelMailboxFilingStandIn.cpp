// Stands in for the capture filing until it is built: files the request's
// text as a plain note carrying its ingest id.
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/VevuTime.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu {

// Returns true only when writeVault hands back a result; a locked vault, seen as an empty dek,
// ends it before anything is built.
async::Task<bool> AppModel::fileMailboxCaptureStep(CaptureRequest request) {
    if (!dek->has_value()) co_return false;
    // Settled once outside the edit, so a run of the edit stores this same ingest id, while the
    // note's own id is drawn inside it. A request without an externalId gets a fresh UUID on each
    // call.
    const std::string ingestId = request.externalId.value_or(ids::uuidV4());
    const double now = VevuTime::ms(runtime_.clock().nowMillis());
    SnapshotEdit<bool> edit = [request, ingestId, now](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
        // The body is an empty document and the text goes in plainText alone. createdAt comes from
        // the request, with now passed in, while updatedAt is now itself.
        const Note note{.id = "note-" + ids::uuidV4(),
                        .title = "",
                        .body = TipTapDoc("doc", {}),
                        .plainText = request.raw,
                        .brainId = request.defaultBrainId.value_or("brain-inbox"),
                        .tagIds = {},
                        .personIds = {},
                        .source = request.source,
                        .externalId = ingestId,
                        .eventId = std::nullopt,
                        .datedAt = std::nullopt,
                        .pinned = std::nullopt,
                        .archivedAt = std::nullopt,
                        .habitId = std::nullopt,
                        .createdAt = request.capturedAt(now),
                        .updatedAt = now,
                        .sealedAt = std::nullopt};
        snapshot.notes.push_back(Seal::note(note, key));
        return std::pair{std::move(snapshot), true};
    };
    const std::optional<bool> filed = co_await writeVault<bool>(nullptr, std::move(edit));
    co_return filed.value_or(false);
}

}  // namespace vevu
