// The bookkeeping of attachment contents over a snapshot's typed and raw
// rows.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "model/JSONWriter.hpp"
#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/StorageTestSupport.hpp"

namespace vevu {
namespace {

using fixtures::storage::attachment;
using fixtures::storage::idsOf;
using fixtures::storage::kCleared;
using fixtures::storage::rawRow;
using fixtures::storage::sealed;
using fixtures::storage::snapshotOf;
using Ids = std::vector<std::string>;

// Gives an envelope the form a raw row holds under "data", so a raw row can be compared with the
// typed envelope it must mirror.
JSONValue envelopeJSON(const CipherEnvelope& envelope) { return *JSONValue::from(envelope); }

// Collects the envelopes in row order, duplicates and cleared ones included, so one comparison
// covers the whole list. The snapshot must have a typed list, because the optional is dereferenced
// unchecked.
std::vector<CipherEnvelope> typedData(const VaultSnapshot& snapshot) {
    std::vector<CipherEnvelope> data;
    for (const StoredAttachment& row : *snapshot.attachments) data.push_back(row.data);
    return data;
}

// One rule is asked of typed rows and of raw JSON rows: contents count when the version is 1 and
// both the nonce and the data are non-empty texts.
TEST(AttachmentCiphertext, TellsWhichRowsCarryTheirContents) {
    EXPECT_TRUE(AttachmentBlobs::hasCiphertext(attachment("a", sealed("a"))));
    EXPECT_FALSE(AttachmentBlobs::hasCiphertext(attachment("a")));
    EXPECT_FALSE(AttachmentBlobs::hasCiphertext(attachment("a", CipherEnvelope{2, "iv", "data"})));

    struct Case {
        std::string row;
        bool hasCiphertext;
    };
    // The version is compared as a JSON number, so 1.0 passes while true and "1" do not. Key order
    // and unknown members make no difference. The last row is an array, which has no members to
    // look up, and must give false rather than fail.
    for (const Case& c : std::vector<Case>{
             {R"({"id":"a","data":{"v":1,"iv":"aXY=","data":"ZA=="}})", true},
             {R"({"id":"a","data":{"data":"ZA==","v":1.0,"iv":"aXY=","more":0}})", true},
             {R"({"id":"a"})", false},
             {R"({"id":"a","data":null})", false},
             {R"({"id":"a","data":"ZA=="})", false},
             {R"({"id":"a","data":{"v":1,"iv":"","data":"ZA=="}})", false},
             {R"({"id":"a","data":{"v":2,"iv":"aXY=","data":"ZA=="}})", false},
             {R"({"id":"a","data":{"v":true,"iv":"aXY=","data":"ZA=="}})", false},
             {R"({"id":"a","data":{"iv":"aXY=","data":"ZA=="}})", false},
             {R"({"id":"a","data":{"v":1,"iv":"aXY=","data":""}})", false},
             {R"({"id":"a","data":{"v":1,"iv":"aXY=","data":7}})", false},
             {R"({"id":"a","data":{"v":1,"iv":null,"data":"ZA=="}})", false},
             {R"({"id":"a","data":{"v":"1","iv":"aXY=","data":"ZA=="}})", false},
             {R"(["data"])", false},
         }) {
        EXPECT_EQ(AttachmentBlobs::hasCiphertext(JSONValue::parse(c.row)), c.hasCiphertext) << c.row;
    }
}

TEST(AttachmentBlobs, ListsIdsAndSizes) {
    // att-1 comes twice, with size 10 and then 20, to tell whether the first or the last row of an
    // id counts.
    VaultSnapshot snapshot = snapshotOf({attachment("att-1", kCleared, 10), attachment("att-2", kCleared, 5),
                                         attachment("att-1", kCleared, 20), attachment("", kCleared, 1)});
    snapshot.rawAttachments.push_back(rawRow(attachment("att-raw", kCleared, 99)));
    snapshot.rawAttachments.push_back(JSONValue::parse(R"({"id":7})"));
    snapshot.rawAttachments.push_back(JSONValue::parse(R"({"id":""})"));

    // Raw rows add their ids after the typed ones. Each id is listed once, at its first
    // appearance, and an id that is empty or not a text is dropped.
    EXPECT_EQ(AttachmentBlobs::ids(snapshot), (Ids{"att-1", "att-2", "att-raw"}));
    const AttachmentBlobs::Sizes sizes = AttachmentBlobs::sizes(snapshot);
    // The first row of an id wins, so att-1 keeps 10 and the later 20 is passed over. The empty id
    // is a key here, although ids() leaves it out.
    EXPECT_EQ(sizes, (AttachmentBlobs::Sizes{{"att-1", 10}, {"att-2", 5}, {"", 1}})) << "raw rows are not looked at";

    EXPECT_TRUE(AttachmentBlobs::ids(VaultSnapshot{}).empty());
    EXPECT_TRUE(AttachmentBlobs::sizes(VaultSnapshot{}).empty());
}

TEST(AttachmentBlobs, ReadsTheServicesBlobStateFromPulledRecords) {
    // The last value of a record decides: zero or less means the contents are missing, a positive
    // number or no value means they are stored. Records are applied in order, so att-1 goes from
    // missing (0) to stored (5) and must leave the one set as it enters the other.
    const std::vector<VaultRecord> records{
        {"attachments", "att-1", std::nullopt, std::nullopt, 0},
        {"attachments", "att-2", false, std::nullopt, std::nullopt},
        {"attachments", "att-3", std::nullopt, std::nullopt, -4},
        {"attachments", "att-1", std::nullopt, std::nullopt, 5},  // later: now stored
        {"attachments", "att-2", true, std::nullopt, 0},          // a removal says nothing
        {"notes", "att-3", std::nullopt, std::nullopt, 9},        // another collection
        {"deletedAttachments", "att-4", std::nullopt, std::nullopt, 0},
    };
    const AttachmentBlobs::ServerFiles files = AttachmentBlobs::serverFiles(records);
    EXPECT_EQ(files.stored, (StringSet{"att-1", "att-2"}));
    EXPECT_EQ(files.missing, (StringSet{"att-3"}));
}

TEST(AttachmentBlobs, WaitsForUploadOnlyWithTheBytesAtHand) {
    VaultSnapshot snapshot = snapshotOf({attachment("in-row", sealed("a")), attachment("in-file"),
                                         attachment("nowhere"), attachment("uploaded", sealed("b"))});
    snapshot.rawAttachments.push_back(rawRow(attachment("raw-only", sealed("c"))));
    const StringSet serverIds{"uploaded"};
    const StringSet onDisk{"in-file", "uploaded", "raw-only"};
    // An id waits when it has a typed row, its bytes are in that row or on disk, and the service
    // lacks it. "nowhere" has no bytes to send, "uploaded" is known to the service, and "raw-only"
    // has both ciphertext and a file but no typed row.
    EXPECT_EQ(AttachmentBlobs::waitingForUpload(snapshot, serverIds, onDisk), (StringSet{"in-row", "in-file"}));

    // For nullopt the "remove" key is left out instead of being written as null, so that an absent
    // flag and an explicit false are separate inputs.
    const auto record = [](const char* collection, const char* id, std::optional<bool> remove) {
        JSONObject object{{"collection", collection}, {"id", id}};
        if (remove) object.set("remove", *remove);
        return object;
    };
    const std::vector<JSONObject> records{
        record("attachments", "in-row", std::nullopt),  // held back
        record("attachments", "in-row", true),          // a removal goes
        record("attachments", "in-file", false),        // held back
        record("attachments", "uploaded", std::nullopt),
        record("notes", "in-row", std::nullopt),
        JSONObject{{"collection", "attachments"}, {"id", 5}},
        JSONObject{{"collection", "attachments"}, {"id", "in-file"}, {"remove", "true"}},  // not the Boolean
    };
    // What may go keeps its order. Records 0, 2 and 6 are held back, because each names a waiting
    // id and none has the Boolean true under "remove". Record 3 names an id that is not waiting,
    // record 4 belongs to another collection, and the number in record 5 can match no id.
    EXPECT_EQ(AttachmentBlobs::holdingUnuploaded(records, snapshot, serverIds, onDisk),
              (std::vector<JSONObject>{records[1], records[3], records[4], records[5]}));
    // The records and the files on disk are the same as before. Without typed rows for in-row and
    // in-file neither id waits, so even their records pass.
    EXPECT_EQ(AttachmentBlobs::holdingUnuploaded(records, snapshotOf({attachment("uploaded", sealed("b"))}), serverIds,
                                                 onDisk),
              records)
        << "nothing waits, everything goes";
}

TEST(AttachmentBlobs, ListsRowsMissingTheirData) {
    VaultSnapshot snapshot = snapshotOf({attachment("att-1"), attachment("att-2", sealed("2")), attachment("")});
    // The raw twin of att-2 has no "data": its typed row has the ciphertext.
    snapshot.rawAttachments[1].objectValue()->erase("data");
    // A version 2 envelope has both texts filled, yet it is no ciphertext, so this row counts as
    // missing its data.
    snapshot.rawAttachments.push_back(
        rawRow(attachment("att-3"), {{"data", JSONValue::parse(R"({"v":2,"iv":"a","data":"b"})")}}));
    snapshot.rawAttachments.push_back(rawRow(attachment("att-4", sealed("4"))));
    snapshot.rawAttachments.push_back(rawRow(attachment("att-1")));

    // Typed rows come first, then ids found in raw rows alone, each once although att-1 has a
    // further raw row. Ciphertext on either side is enough to leave an id out: att-2 has it in the
    // typed row, att-4 in the raw one. The empty id is listed here, unlike in ids().
    EXPECT_EQ(AttachmentBlobs::idsMissingData(snapshot), (Ids{"att-1", "", "att-3"}));
}

TEST(AttachmentBlobs, OmitsCiphertextOfTheGivenIds) {
    // A nonce without data is no ciphertext. This row tells whether omitting clears a typed row
    // for its id alone or only when there is ciphertext to drop.
    const CipherEnvelope emptyData{1, "iv", ""};
    VaultSnapshot snapshot = snapshotOf(
        {attachment("att-1", sealed("1")), attachment("att-2", sealed("2")), attachment("att-3", emptyData)});
    snapshot.rawAttachments.push_back(rawRow(attachment("att-4"), {{"data", JSONValue("junk")}}));

    // With no ids given the snapshot must come back equal, the raw row with "junk" for its data
    // included.
    EXPECT_EQ(AttachmentBlobs::omittingCiphertext(snapshot, {}), snapshot);

    const VaultSnapshot omitted = AttachmentBlobs::omittingCiphertext(snapshot, {"att-1", "att-3", "att-4"});
    // att-3 is among the given ids and still keeps its envelope, because a typed row is cleared
    // only if it carries ciphertext. Raw rows follow a different rule: the "data" key itself goes,
    // so att-4 loses even a plain text.
    EXPECT_EQ(typedData(omitted), (std::vector{kCleared, sealed("2"), emptyData}));
    EXPECT_FALSE(omitted.rawAttachments[0].find("data"));
    EXPECT_TRUE(omitted.rawAttachments[1].find("data"));
    EXPECT_FALSE(omitted.rawAttachments[3].find("data")) << "whatever the member holds";

    // An absent typed list must stay absent. Turning it into an empty list would make the result
    // unequal to its source.
    VaultSnapshot withoutList;
    withoutList.rawAttachments = snapshot.rawAttachments;
    EXPECT_FALSE(AttachmentBlobs::omittingCiphertext(withoutList, {"att-1"}).attachments.has_value());
}

TEST(AttachmentBlobs, AppliesDownloadedBlobsWithoutOverwritingCiphertext) {
    const VaultSnapshot snapshot =
        snapshotOf({attachment("att-1"), attachment("att-2", sealed("own")), attachment("att-3")});
    const CipherEnvelope invalid{2, "iv", "data"};
    // Of two blobs with one id the later counts, so att-1 ends with "second". att-2 has ciphertext
    // of its own and its blob is ignored. att-3 takes a version 2 envelope as it is: what decides
    // is whether the row has contents, not whether the blob is valid.
    const VaultSnapshot applied = AttachmentBlobs::apply(
        {{"att-1", sealed("first")}, {"att-2", sealed("blob")}, {"att-1", sealed("second")}, {"att-3", invalid}},
        snapshot);
    EXPECT_EQ(typedData(applied), (std::vector{sealed("second"), sealed("own"), invalid}));
    // The raw rows must end up with the same envelopes as the typed ones, or the two lists would
    // disagree about the contents.
    EXPECT_EQ(*applied.rawAttachments[0].find("data"), envelopeJSON(sealed("second")));
    EXPECT_EQ(*applied.rawAttachments[1].find("data"), envelopeJSON(sealed("own")));
}

TEST(AttachmentBlobs, ApplyingToRawRowsAloneRebuildsTheTypedList) {
    VaultSnapshot rawOnly;
    rawOnly.rawAttachments = snapshotOf({attachment("att-1"), attachment("att-2")}).rawAttachments;
    // This row has an id but lacks other keys a typed row needs, so it cannot appear in the
    // rebuilt typed list.
    rawOnly.rawAttachments.push_back(JSONValue::parse(R"({"id":"unreadable"})"));
    const VaultSnapshot applied = AttachmentBlobs::apply({{"att-2", sealed("2")}}, rawOnly);
    ASSERT_TRUE(applied.attachments);
    EXPECT_EQ(idsOf(*applied.attachments), (Ids{"att-1", "att-2"}));
    EXPECT_EQ(typedData(applied), (std::vector{kCleared, sealed("2")}));
    EXPECT_EQ(applied.rawAttachments.size(), 3u) << "a raw row that does not read is kept";

    // Typed rows alone are filled where they stand.
    VaultSnapshot typedOnly;
    typedOnly.attachments = {attachment("att-1")};
    EXPECT_EQ(typedData(AttachmentBlobs::apply({{"att-1", sealed("1")}}, typedOnly)), (std::vector{sealed("1")}));
    // With no raw rows to begin with, filling must not create them from the typed rows.
    EXPECT_TRUE(AttachmentBlobs::apply({{"att-1", sealed("1")}}, typedOnly).rawAttachments.empty());
}

// A file attached since the vault was read has a typed row and no raw row
// yet; filling must not lose it, nor a typed change its raw row lacks.
TEST(AttachmentBlobs, FillingKeepsTypedRowsWithoutARawTwin) {
    VaultSnapshot snapshot = snapshotOf({attachment("att-old")});
    // Only the typed list grows, so it has two rows against one raw row.
    snapshot.attachments->push_back(attachment("att-new", sealed("new")));
    (*snapshot.attachments)[0].mimeType = "image/png";  // changed after the raw row was read

    // Reading the typed rows back from the one raw row would give att-old alone, with its earlier
    // MIME type. The typed rows therefore have to be laid over the raw ones before anything is
    // read back.
    const VaultSnapshot applied = AttachmentBlobs::apply({{"att-old", sealed("old")}}, snapshot);
    ASSERT_TRUE(applied.attachments);
    EXPECT_EQ(idsOf(*applied.attachments), (Ids{"att-old", "att-new"}));
    EXPECT_EQ(typedData(applied), (std::vector{sealed("old"), sealed("new")}));
    EXPECT_EQ((*applied.attachments)[0].mimeType, "image/png");

    const AttachmentBlobs::FilledSnapshot filled =
        AttachmentBlobs::fillingMissingData(snapshot, snapshotOf({attachment("att-old", sealed("kept"))}));
    ASSERT_TRUE(filled.snapshot.attachments);
    EXPECT_EQ(idsOf(*filled.snapshot.attachments), (Ids{"att-old", "att-new"}));
    EXPECT_EQ(typedData(filled.snapshot), (std::vector{sealed("kept"), sealed("new")}));
    // att-new is not reported, because it had its own ciphertext and nothing was filled in for it.
    EXPECT_EQ(filled.filledIds, (Ids{"att-old"}));
    // The document written from it holds both rows with their contents.
    const std::string written = filled.snapshot.toJSONText();
    // sealed("kept") holds the text data-kept and sealed("new") holds data-new, so these searches
    // find the contents themselves and not just the rows' ids.
    EXPECT_NE(written.find("data-kept"), std::string::npos);
    EXPECT_NE(written.find("data-new"), std::string::npos);
}

// Filling is the typed rows laid over the raw rows, the raw rows that lack
// ciphertext filled, and the typed rows read back from them (the typed rows
// filled where they stand when no raw row reads). Filling skips the overlay
// when it would change nothing; on every mix of rows the result must be the
// same.
VaultSnapshot filledTheLongWay(VaultSnapshot snapshot, const std::vector<BlobEnvelope>& blobs) {
    // The search runs through the whole list and keeps the last hit, because a later blob of an id
    // replaces an earlier one. Ids are compared with textEqual, so two spellings of one text
    // match. The pointer refers into blobs, which outlives its use here.
    const auto envelopeOf = [&](const std::string& id) -> const CipherEnvelope* {
        const CipherEnvelope* found = nullptr;
        for (const BlobEnvelope& blob : blobs) {
            if (textEqual(blob.attachmentId, id)) found = &blob.envelope;
        }
        return found;
    };
    JSONArray raw = snapshot.rawAttachments;
    // The overlay needs rows on both sides. When there are typed rows but no raw ones, raw stays
    // empty and the typed rows are filled further down.
    if (snapshot.attachments && !snapshot.attachments->empty() && !raw.empty()) {
        raw = VaultMerge::overlayRows(snapshot.attachments->rows(), raw);
    }
    for (JSONValue& row : raw) {
        const std::string* id = AttachmentBlobs::rawId(row);
        // Valid ciphertext is never replaced. A "data" of null or with version 2 does not count as
        // ciphertext, so a matching blob overwrites it.
        if (!id || AttachmentBlobs::hasCiphertext(row)) continue;
        if (const CipherEnvelope* envelope = envelopeOf(*id))
            row.objectValue()->set("data", *JSONValue::from(*envelope));
    }
    // Rows that do not read are skipped here but remain in raw, so the typed list may be shorter
    // than the raw one.
    std::vector<StoredAttachment> typed = JSONValue::decodeRows<StoredAttachment>(raw);
    snapshot.rawAttachments = raw;
    // One readable raw row is enough for the decoded list to replace the typed one, or to create
    // it where there was none. If none reads, an existing typed list is filled in place and an
    // absent one stays absent.
    if (!typed.empty()) {
        snapshot.attachments = typed;
    } else if (snapshot.attachments) {
        for (StoredAttachment& row : *snapshot.attachments) {
            const CipherEnvelope* envelope = envelopeOf(row.id);
            if (!AttachmentBlobs::hasCiphertext(row) && envelope) row.data = *envelope;
        }
    }
    return snapshot;
}

// Compares apply with the long way on 600 random snapshots. The seed is fixed, so a failing trial
// comes back on the next run of the same build. The trials share one generator: an added or
// removed draw changes the cases that follow it.
TEST(AttachmentBlobs, FillingAgreesWithLayingOverAndReadingBack) {
    std::mt19937 random(5);
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    // The last two ids are one text in composed and decomposed form, so rows and blobs also have
    // to match across spellings. Up to five rows drawn from six ids can repeat an id as well.
    const std::vector<std::string> ids{"att-1", "att-2", "att-3", "att-4", "att-caf\xC3\xA9", "att-cafe\xCC\x81"};
    const auto anyId = [&] { return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)]; };
    for (int trial = 0; trial < 600; ++trial) {
        VaultSnapshot snapshot;
        const int rows = std::uniform_int_distribution<int>(0, 5)(random);
        if (chance(50)) {
            // Typed and raw rows in step, as after reading the vault.
            std::vector<StoredAttachment> typed;
            for (int i = 0; i < rows; ++i) {
                StoredAttachment row = attachment(anyId(), chance(30) ? sealed("own") : kCleared);
                if (chance(50)) {
                    // Values that a missing key also reads as.
                    row.kind = AttachmentKind::file;
                    // With such values a raw row that lost a key still decodes to an equal typed
                    // row. Comparing decoded rows alone would call the two in step, although
                    // laying the typed row over the raw one writes the key again.
                    row.mimeType.clear();
                    row.size = 0;
                    row.createdAt = row.updatedAt = 0;
                }
                typed.push_back(row);
            }
            snapshot = snapshotOf(typed);
            // A raw row without one of the keys its typed row writes is out of
            // step, whichever key it is.
            for (JSONValue& raw : snapshot.rawAttachments) {
                JSONObject& members = *raw.objectValue();
                if (!chance(50)) continue;
                // The range starts at 1, so the first member is never dropped. It also needs at
                // least two members, since the distribution requires its lower bound not to exceed
                // the upper one.
                const std::size_t drop = std::uniform_int_distribution<std::size_t>(1, members.size() - 1)(random);
                // The key is copied into a string of its own, so that erase does not work from
                // text belonging to the member it removes.
                members.erase(std::string(members.keyAt(drop)));
            }
        } else {
            // In about a fifth of these trials there is no typed list at all, which is not the
            // same as the empty list that emplace makes.
            if (chance(80)) snapshot.attachments.emplace();
            for (int i = 0; i < rows; ++i) {
                StoredAttachment row = attachment(anyId(), chance(30) ? sealed("own") : kCleared);
                if (chance(40)) row.durationMs = 1500;
                // The draws in a round are independent, so a row may end up typed, raw, both or
                // neither. It may also be typed twice under one id, first with its former MIME
                // type and then with image/png.
                if (chance(30) && snapshot.attachments) {
                    snapshot.attachments->push_back(row);
                    row.mimeType = "image/png";  // the typed row changed since it was read
                }
                if (chance(70)) {
                    // "extra" is a key that no typed row here sets, so a result that rebuilt raw
                    // rows from typed ones would lose it and differ.
                    JSONValue json = rawRow(row, {{"extra", JSONValue("kept")}});
                    if (chance(20)) json.objectValue()->erase("kind");
                    if (chance(20)) json.objectValue()->erase("durationMs");
                    if (chance(10)) json.objectValue()->erase("filename");  // does not read
                    snapshot.rawAttachments.push_back(json);
                }
                if (chance(50) && snapshot.attachments) snapshot.attachments->push_back(row);
            }
        }
        std::vector<BlobEnvelope> blobs;
        // Each blob's contents carry its number, so taking the wrong one of two blobs with the
        // same id shows up in the comparison.
        for (int i = std::uniform_int_distribution<int>(0, 3)(random); i > 0; --i) {
            blobs.push_back({anyId(), sealed("blob " + std::to_string(i))});
        }
        EXPECT_EQ(AttachmentBlobs::apply(blobs, snapshot), filledTheLongWay(snapshot, blobs)) << "trial " << trial;
    }
}

// The raw rows agree with their typed rows in every key but "data": whether
// the two still read alike decides if filling may leave the rows standing,
// so every way a row's "data" can differ from the typed contents, or only
// look different, must fill as laying over and reading back does.
TEST(AttachmentBlobs, FillingComparesEachRowsContentsWithItsTypedRow) {
    struct Case {
        const char* name;
        CipherEnvelope typed;
        std::optional<std::string> rawData;  // the raw row's "data" as JSON text; none leaves it out
    };
    const CipherEnvelope own = sealed("own");
    // The second case differs from the first in key order, in 1.0 for 1 and in an extra member,
    // none of which changes the envelope that is read. The four after it each change a single
    // field. In the rest the typed row is cleared or the raw row has no "data".
    const std::vector<Case> cases = {
        {"the same contents", own, R"({"v":1,"iv":"iv-own","data":"data-own"})"},
        {"the same contents written another way", own, R"({"data":"data-own","v":1.0,"iv":"iv-own","more":0})"},
        {"other contents", own, R"({"v":1,"iv":"iv-own","data":"data-other"})"},
        {"another nonce", own, R"({"v":1,"iv":"iv-other","data":"data-own"})"},
        {"another version", own, R"({"v":2,"iv":"iv-own","data":"data-own"})"},
        {"a version in a text", own, R"({"v":"1","iv":"iv-own","data":"data-own"})"},
        {"contents the typed row dropped", kCleared, R"({"v":1,"iv":"iv-own","data":"data-own"})"},
        {"contents the raw row lacks", own, std::nullopt},
        {"cleared on both sides", kCleared, R"({"v":1,"iv":"","data":""})"},
        {"null beside cleared", kCleared, "null"},
        {"no envelope beside cleared", kCleared, R"("data-own")"},
        {"an envelope missing its nonce", kCleared, R"({"v":1,"data":"data-own"})"},
        {"nothing beside cleared", kCleared, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A blob for att-1 aims at the row under test. One for att-2 meets a row that already has
        // contents, so there is nothing to fill, and the row under test must still come out as the
        // long way leaves it.
        for (const char* blobId : {"att-1", "att-2"}) {
            VaultSnapshot snapshot = snapshotOf({attachment("att-1", c.typed), attachment("att-2", sealed("two"))});
            JSONObject& raw = *snapshot.rawAttachments[0].objectValue();
            // Erasing first and setting only a given value keeps a missing key apart from a key
            // that holds null.
            raw.erase("data");
            if (c.rawData) raw.set("data", JSONValue::parse(*c.rawData));
            const std::vector<BlobEnvelope> blobs{{blobId, sealed("blob")}};
            EXPECT_EQ(AttachmentBlobs::apply(blobs, snapshot), filledTheLongWay(snapshot, blobs)) << blobId;

            // The same blob now comes from a row of another snapshot, so fillingMissingData and
            // restore have to give what apply gives.
            VaultSnapshot other = snapshotOf({attachment(blobId, sealed("other"))});
            EXPECT_EQ(AttachmentBlobs::fillingMissingData(snapshot, other).snapshot,
                      filledTheLongWay(snapshot, {{blobId, sealed("other")}}))
                << blobId;
            EXPECT_EQ(AttachmentBlobs::restore(snapshot, other),
                      filledTheLongWay(snapshot, {{blobId, sealed("other")}}))
                << blobId;
        }
    }
}

TEST(AttachmentBlobs, FillsMissingDataFromAnotherSnapshot) {
    const VaultSnapshot pulled = snapshotOf({attachment("att-1"), attachment("att-2"), attachment("att-3")});
    VaultSnapshot local = snapshotOf({attachment("att-1", sealed("old")), attachment("att-1", sealed("newer"))});
    // The first of two raw rows for att-3 holds a version 2 envelope. It is taken although valid
    // ciphertext follows, because it reads as an envelope and that is enough to end the search.
    local.rawAttachments.push_back(rawRow(attachment("att-3"), {{"data", envelopeJSON(CipherEnvelope{2, "i", "d"})}}));
    local.rawAttachments.push_back(rawRow(attachment("att-3"), {{"data", envelopeJSON(sealed("second raw"))}}));

    const AttachmentBlobs::FilledSnapshot filled = AttachmentBlobs::fillingMissingData(pulled, local);
    // The later typed row of an id counts; of raw rows, the first that reads.
    EXPECT_EQ(typedData(filled.snapshot), (std::vector{sealed("newer"), kCleared, CipherEnvelope{2, "i", "d"}}));
    EXPECT_EQ(filled.filledIds, (Ids{"att-1"})) << "an invalid envelope fills but is not reported";
    // restore gives the same snapshot without the list of filled ids.
    EXPECT_EQ(AttachmentBlobs::restore(pulled, local), filled.snapshot);

    // A source without rows fills nothing, and the pulled snapshot must come back equal.
    const AttachmentBlobs::FilledSnapshot unchanged = AttachmentBlobs::fillingMissingData(pulled, VaultSnapshot{});
    EXPECT_EQ(unchanged.snapshot, pulled);
    EXPECT_TRUE(unchanged.filledIds.empty());
}

TEST(AttachmentBlobs, IdsCompareByCanonicalEquivalence) {
    // The same visible text as different bytes: é is the single code point U+00E9 here, and e
    // followed by U+0301 in the next line.
    const std::string composed = "att-caf\xC3\xA9";
    const std::string decomposed = "att-cafe\xCC\x81";
    const VaultSnapshot snapshot = snapshotOf({attachment(composed, sealed("1")), attachment(decomposed)});
    // The two rows count as one id, which is listed in the spelling met first.
    EXPECT_EQ(AttachmentBlobs::ids(snapshot), (Ids{composed}));
    // The row with ciphertext uses the composed spelling and the service's id the decomposed one.
    // A comparison of bytes would leave it waiting for upload.
    EXPECT_TRUE(AttachmentBlobs::waitingForUpload(snapshot, {decomposed}, {}).empty());
    EXPECT_EQ(typedData(AttachmentBlobs::omittingCiphertext(snapshot, {decomposed}))[0], kCleared);
}

}  // namespace
}  // namespace vevu
