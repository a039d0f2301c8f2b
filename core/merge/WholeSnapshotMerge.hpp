// Merging two whole copies of the vault fetched in the older one-document
// form: the copy this computer holds and the one just fetched from the
// service. The typed rows are merged, then laid over the raw rows of both
// sides so that keys and rows this build cannot read survive.
#pragma once

#include "model/VaultSnapshot.hpp"

namespace vevu::VaultMerge {

// The merged vault. The remote side is newer when its `updatedAt` is at
// least the local one; it then wins the vault configuration, the settings
// ties and the `extras` both sides hold. Rows: one per id, the local row
// only when its stamp is strictly larger (notes, todos and attachments by
// their edit time, brains by their creation time, tags always remote);
// a row stays against a tombstone only when strictly later than it; starter
// rows only one side still holds go once the other side has rows of its own,
// with a tombstone stamped the later of both snapshot times and `now` (cut
// to whole milliseconds). Raw rows of the rows the merge removed are
// dropped, so that they do not come back on the next load; raw rows no typed
// row ever came from stay unless a merged tombstone covers their stamp.
// `now` is milliseconds since 1970. Never fails.
[[nodiscard]] VaultSnapshot snapshots(const VaultSnapshot& local, const VaultSnapshot& remote, double now);

}  // namespace vevu::VaultMerge
