// The record sync engine's own failure. Every other failure of an operation
// is that of the service call, the sleep, the merge or the row hashing that
// caused it, passed on unchanged.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace vevu {

class RecordSyncError : public std::runtime_error {
public:
    enum class Kind {
        keptConflicting,  // the push met a conflict on every try
        endlessLog,       // the service's record log did not come to an end
    };

    [[nodiscard]] static RecordSyncError keptConflicting();
    [[nodiscard]] static RecordSyncError endlessLog();

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // The sentence the app shows.
    [[nodiscard]] std::string errorDescription() const { return what(); }

    friend bool operator==(const RecordSyncError& a, const RecordSyncError& b) noexcept { return a.kind_ == b.kind_; }

private:
    explicit RecordSyncError(Kind kind);

    Kind kind_;
};

// The waits of a sync operation were cancelled: its caller asked it to stop.
class RecordSyncCancelled : public std::runtime_error {
public:
    RecordSyncCancelled() : std::runtime_error("The sync was cancelled.") {}
};

}  // namespace vevu

template <>
struct std::hash<vevu::RecordSyncError> {
    std::size_t operator()(const vevu::RecordSyncError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
