/*
 * Fixes the empty state's icon and title, leaving the sentence to the caller.
 */
#include "Vevu/screens/common/LockedNotice.hpp"

namespace vevu {

LockedNotice::LockedNotice(const QString& sentence, QWidget* parent)
    : EmptyStateView(lockIcon, lockedTitle, sentence, parent) {
    setObjectName(QStringLiteral("LockedNotice"));
}

}  // namespace vevu
