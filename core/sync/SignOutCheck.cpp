/*
 * Counts what would be lost on signing out or switching accounts, builds the prompts that say so,
 * and decides whether a sign-in link needs confirming. The vault count compares the snapshot with
 * a synced table, seeding one when none is given, and both counts end in the same saturating
 * addition. RowCount lets a caller reuse a count: stale() on every vault change, kept() to ask,
 * keep() after counting anew.
 */
#include "sync/SignOutCheck.hpp"

#include <limits>

#include "model/JSONErrors.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"

namespace vevu::SignOutCheck {
namespace {

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();

std::int64_t saturatingSum(std::size_t count, std::int64_t more) noexcept {
    const std::int64_t base =
        count > static_cast<std::size_t>(kMaxCount) ? kMaxCount : static_cast<std::int64_t>(count);
    // Compared by subtraction because base + more could overflow, which is undefined for signed
    // integers. With more = 1 and base at the maximum, base > kMaxCount - 1 holds and the maximum
    // is returned. A negative more needs no check, as base is never below 0.
    if (more > 0 && base > kMaxCount - more) return kMaxCount;
    return base + more;
}

RecordChanges::Synced seededTable(const VaultSnapshot& snapshot, double pendingAfter) {
    try {
        return RecordChanges::seed(snapshot, pendingAfter);
    } catch (const JSONEncodeError&) {
    } catch (const JSONParseError&) {}
    return {};
}

// Only the two JSON errors are absorbed, here and in seededTable(); anything else reaches the
// caller. A failure counts as no rows, so unsynced() then returns just what is waiting.
std::size_t unsyncedRows(const VaultSnapshot& snapshot, const RecordChanges::Synced& synced) {
    try {
        return RecordChanges::pending(snapshot, synced, 0).sent.size();
    } catch (const JSONEncodeError&) {
    } catch (const JSONParseError&) {}
    return 0;
}

// "1 change on this device hasn’t" or "<n> changes on this device haven’t".
std::string subject(std::int64_t count) {
    if (count == 1) return "1 change on this device hasn’t";
    return std::to_string(count) + " changes on this device haven’t";
}

std::string_view object(std::int64_t count) { return count == 1 ? "it" : "them"; }

std::string normalizedAddress(std::string_view address) {
    return text::lowercased(text::trimSpacesAndLineEnds(address));
}

}  // namespace

std::int64_t unsynced(const VaultSnapshot& snapshot, const std::optional<RecordChanges::Synced>& synced,
                      double pendingAfter, std::int64_t waiting) {
    const std::size_t rows =
        synced ? unsyncedRows(snapshot, *synced) : unsyncedRows(snapshot, seededTable(snapshot, pendingAfter));
    return saturatingSum(rows, waiting);
}

std::int64_t local(std::size_t queuedNudges, std::string_view draft) {
    // The draft is one item whatever its length: 3 queued nudges and a draft of "call" give 4,
    // while a draft of spaces leaves 3.
    const bool keepsDraft = !text::isBlank(draft, text::TrimSet::spacesAndLineEnds);
    return saturatingSum(queuedNudges, keepsDraft ? 1 : 0);
}

std::string discardMessage(std::int64_t count) {
    return subject(count) + " synced yet. Signing out deletes " + std::string(object(count)) + " from this device.";
}

std::string switchMessage(std::int64_t count) {
    return subject(count) + " synced to the account that was signed in here. Signing in as another account deletes " +
           std::string(object(count)) + " from this device.";
}

std::string switchMessage(std::int64_t count, bool clears, bool link) {
    std::string message = link ? std::string(linkWarning) : std::string();
    std::string second;
    // A count of 1 or more takes precedence over clears, since its text already says what is
    // deleted. With count 0 and both flags false the message is empty.
    if (count >= 1) {
        second = switchMessage(count);
    } else if (clears) {
        second = "This device signs out of the account signed in here. Everything in that account stays in it.";
    }
    if (!message.empty() && !second.empty()) message.push_back(' ');
    return message + second;
}

std::string switchTitle(std::string_view email) { return "Sign in as " + std::string(email) + "?"; }

bool asksBeforeLink(std::string_view email, const std::optional<std::string>& requested) {
    if (!requested) return true;
    const std::string expected = normalizedAddress(*requested);
    // Without this test a blank email would equal a blank request and skip the confirmation.
    if (expected.empty()) return true;
    return normalizedAddress(email) != expected;
}

void RowCount::stale() noexcept {
    // Unsigned arithmetic wraps by definition; the conversion back is modular.
    generation_ = static_cast<std::int64_t>(static_cast<std::uint64_t>(generation_) + 1U);
}

void RowCount::keep(std::int64_t count, double pendingAfter) noexcept {
    // The count is stamped with the generation of this moment, not of when the counting began, so
    // no vault change may fall between counting and this call.
    kept_ = Kept{generation_, pendingAfter, count};
}

std::optional<std::int64_t> RowCount::kept(double pendingAfter) const noexcept {
    // stale() leaves kept_ in place, so the generation test is what retires it: a count kept at
    // generation 4 is no longer given at 5.
    if (!kept_ || kept_->generation != generation_ || !(kept_->pendingAfter == pendingAfter)) return std::nullopt;
    return kept_->count;
}

}  // namespace vevu::SignOutCheck
