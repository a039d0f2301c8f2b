// Choosing in a combo box as the user does: the list opened, the entry picked
// with the keyboard.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include "support/WidgetProbe.hpp"

namespace vevu::fixtures {

inline void pickEntry(QComboBox& combo, int index) {
    QWidget& window = *combo.window();
    if (!window.isVisible()) {
        ASSERT_TRUE(showAndWait(window));
    }
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    list->setCurrentIndex(combo.model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
}

}  // namespace vevu::fixtures
