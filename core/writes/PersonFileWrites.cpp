// A person's photo and files: each write finds the person, changes the photo
// or the file list, stamps the person and stores its row under the size
// limit of a person row.
#include <optional>
#include <utility>

#include "model/TextEquality.hpp"
#include "writes/PeopleWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// put() sets no time, so the stamp has to go on before the row is written.
VaultSnapshot stamped(VaultPerson person, double at, VaultSnapshot snapshot, const SymmetricKey& key) {
    person.updatedAt = at;
    return put(person, std::move(snapshot), key);
}

}  // namespace

VaultSnapshot setPersonAvatar(std::string_view personId, const std::optional<IncomingAttachment>& file,
                              VaultSnapshot snapshot, const SymmetricKey& key, double now,
                              const AttachmentPrep::Encoder& encoder) {
    // Worked out once, so the photo and the person get the same time.
    const double at = writeTime(now);
    VaultPerson person = findPerson(personId, snapshot, key);
    // Without a file the photo stays cleared. If newPhoto throws, only this local copy has lost
    // it.
    person.avatar = std::nullopt;
    if (file) person.avatar = PersonWrites::newPhoto(*file, at, encoder);
    return stamped(std::move(person), at, std::move(snapshot), key);
}

VaultSnapshot addPersonFiles(std::string_view personId, std::vector<IncomingAttachment> files, VaultSnapshot snapshot,
                             const SymmetricKey& key, double now, const AttachmentPrep::Encoder& encoder) {
    const double at = writeTime(now);
    VaultPerson person = findPerson(personId, snapshot, key);
    person.files.reserve(person.files.size() + files.size());
    // New files go after the existing ones: two stored and three given make five, in that order. A
    // throw on the third discards the local person with the first two, before anything reaches
    // put().
    for (IncomingAttachment& file : files) person.files.push_back(PersonWrites::newFile(std::move(file), at, encoder));
    return stamped(std::move(person), at, std::move(snapshot), key);
}

VaultSnapshot removePersonFile(std::string_view personId, std::string_view fileId, VaultSnapshot snapshot,
                               const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    VaultPerson person = findPerson(personId, snapshot, key);
    // Ids are matched with textEqual, as findPerson does for people. No match is not an error, and
    // the row is written either way.
    std::erase_if(person.files, [&](const PersonFile& file) { return textEqual(file.id, fileId); });
    // findPerson only read the snapshot, so it is still whole when moved on here.
    return stamped(std::move(person), at, std::move(snapshot), key);
}

}  // namespace vevu::VaultWrites
