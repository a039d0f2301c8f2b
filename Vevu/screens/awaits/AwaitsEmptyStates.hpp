// What each filter of the awaits column shows when its list is empty.
#pragma once

#include <QString>

#include "Vevu/screens/awaits/AwaitsColumnContent.hpp"

namespace vevu {

struct AwaitsEmptyState {
    static constexpr int topPadding = 30;

    QString icon;
    QString title;
    QString description;
};

namespace awaits_empty_states {

[[nodiscard]] AwaitsEmptyState nothingWaiting();
[[nodiscard]] AwaitsEmptyState noHistory();
[[nodiscard]] AwaitsEmptyState forFilter(AwaitsFilter filter);

}  // namespace awaits_empty_states
}  // namespace vevu
