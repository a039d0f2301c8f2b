// Pages of the vault's record log as the service sends them, merged into a
// vault. A page that reads is applied twice, row by row and as one whole
// document: when both succeed they apply and keep the same keys and write
// the same vault. Whatever fails, fails with the JSON errors only.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.hpp"
#include "identity/VaultRecordPage.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"

using namespace vevu;

namespace {

// A vault with rows in a list merged row by row and in a deletion list, so
// records can change, remove and restore rows that exist.
constexpr std::string_view kLocalVault =
    R"({"revision":3,"updatedAt":5,"emails":[{"id":"a","updatedAt":1},{"id":"b","updatedAt":2}],)"
    R"("deletedNotes":[{"id":"n","deletedAt":4}],"settings":{"preferredName":"Ann"}})";

struct Outcome {
    VaultRecordSync::PageKeys keys;
    std::string written;
};

Outcome merged(const std::vector<VaultRecord>& records, VaultRecordSync::PageMerge::Form form) {
    VaultRecordSync::PageMerge merge(VaultSnapshot::fromJSON(JSONValue::parse(kLocalVault)), form);
    VaultRecordSync::PageKeys keys = merge.apply(records);
    return {std::move(keys), std::move(merge).take().toJSONText()};
}

template <class Merge>
bool mergedWithJSONErrorsOnly(Merge merge) {
    try {
        merge();
        return true;
    } catch (const JSONParseError&) {
    } catch (const JSONDecodeError&) {
    } catch (const JSONEncodeError&) {}
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    std::vector<VaultRecord> records;
    const bool read = mergedWithJSONErrorsOnly([&] {
        records = VaultRecordPage::fromJSON(JSONValue::parse(fuzz::asText(data, size)))
                      .records.value_or(std::vector<VaultRecord>{});
    });
    if (!read) return 0;

    Outcome rows;
    Outcome whole;
    const bool rowsMerged =
        mergedWithJSONErrorsOnly([&] { rows = merged(records, VaultRecordSync::PageMerge::Form::rowByRow); });
    const bool wholeMerged =
        mergedWithJSONErrorsOnly([&] { whole = merged(records, VaultRecordSync::PageMerge::Form::wholeDocument); });
    if (!rowsMerged || !wholeMerged) return 0;
    fuzz::require(rows.keys.applied == whole.keys.applied, "both forms apply the same keys");
    fuzz::require(rows.keys.keptLocal == whole.keys.keptLocal, "both forms keep the same local keys");
    fuzz::require(rows.written == whole.written, "both forms write the same vault");
    return 0;
}
