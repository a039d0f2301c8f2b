// What a screen that reads or writes the vault shows while the vault is
// locked (the model holds no data key): the lock, "Vevu is locked" and a
// sentence on what unlocking is for ("Unlock Vevu to edit your todo
// templates.").
//
//   if (!model.dek->has_value()) stack->setCurrentWidget(new LockedNotice(QStringLiteral(
//       "Unlock Vevu to edit your brains and tags.")));
#pragma once

#include <QString>
#include <QWidget>

#include "Vevu/screens/common/EmptyStateView.hpp"

namespace vevu {

class LockedNotice : public EmptyStateView {
    Q_OBJECT

public:
    inline static const QString lockedTitle = QStringLiteral("Vevu is locked");
    inline static const QString lockIcon = QStringLiteral("lock");

    explicit LockedNotice(const QString& sentence, QWidget* parent = nullptr);
};

}  // namespace vevu
